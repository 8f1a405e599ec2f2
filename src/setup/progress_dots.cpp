/*
 * Draws the page position as three dots and keeps the accessible name in step with it, both from
 * the zero-based step given to setStep.
 */
#include "setup/progress_dots.h"

#include "ui/dot.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

ProgressDots::ProgressDots(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Page 1 of 3"));
}

// The step is not clamped, so callers keep it between 0 and 2. Step 1 is announced as "Page 2 of
// 3".
void ProgressDots::setStep(int step)
{
    m_step = step;
    setAccessibleName(QStringLiteral("Page %1 of 3").arg(step + 1));
    update();
}

void ProgressDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Dots 6 wide with gaps of 7 start at 0, 13 and 26, so the last ends at 32, the width in
    // sizeHint. At step 1 the first two are gold.
    for (int i = 0; i < 3; ++i)
        paintDot(
            painter, QRectF(i * 13, 0, 6, 6), m_step >= i ? WexaMacTheme::gold() : WexaMacTheme::border());
}

} // namespace wexa
