/*
 * Draws one breadcrumb step as a fixed-size button, using the disabled state to mean the open
 * place. The name is stored through OutsideText::forButton and read back through asWritten for
 * measuring and painting.
 */
#include "records/crumb.h"

#include "ui/outside_text.h"
#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

Crumb::Crumb(const QString& name, bool isHere, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(0), parent)
{
    setText(OutsideText::forButton(name));
    setFocusPolicy(Qt::TabFocus);
    setFont(WexaMacTheme::font(12.5, isHere ? QFont::DemiBold : QFont::Normal));
    setEnabled(!isHere);
    // The size is taken from the text and the font, so both must be set first.
    setFixedSize(sizeHint());
}

QSize Crumb::sizeHint() const
{
    // Leaves 8 pixels on each side: a name 40 wide gives 56 by 26.
    return QSize(QFontMetrics(font()).horizontalAdvance(OutsideText::asWritten(text())) + 16, 26);
}

void Crumb::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && (isHovering() || hasFocus())) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, QColor(255, 255, 255, qRound(0.05 * 255)));
    }
    painter.setPen(!isEnabled() ? WexaMacTheme::ivory()
            : isHovering()      ? WexaMacTheme::goldBright()
                                : WexaMacTheme::secondary());
    painter.drawText(rect(), Qt::AlignCenter, OutsideText::asWritten(text()));
}

} // namespace wexa
