#include "setup/progress_dots.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>

namespace wexa {

ProgressDots::ProgressDots(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Page 1 of 3"));
}

void ProgressDots::setStep(int step)
{
    m_step = step;
    setAccessibleName(QStringLiteral("Page %1 of 3").arg(step + 1));
    update();
}

void ProgressDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(m_step >= i ? WexaMacTheme::gold() : WexaMacTheme::border());
        painter.drawEllipse(QRectF(i * 13, 0, 6, 6));
    }
}

} // namespace wexa
