/*
 * Draws a capsule button by hand from its title, font and enabled state, in one of two styles
 * fixed at construction. Its size follows the title, so setTitle has to tell the layout when the
 * words change.
 */
#include "diary/pill.h"

#include "ui/wexa_mac_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

namespace {

QPainterPath capsule(const QRectF& area)
{
    QPainterPath path;
    // A radius of half the height turns both ends into half circles.
    path.addRoundedRect(area, area.height() / 2, area.height() / 2);
    return path;
}

} // namespace

Pill::Pill(const QString& title, bool filled, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(0), parent)
    , m_filled(filled)
{
    setText(title);
    setFont(WexaMacTheme::font(12.5, QFont::DemiBold));
    // Fixed both ways, so a layout holds the button at its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Pill::setTitle(const QString& title)
{
    if (text() == title)
        return;
    setText(title);
    updateGeometry();
}

QSize Pill::sizeHint() const
{
    // Leaves 15 pixels at each side and 7 above and below: a title 60 wide in a font 16 high gives
    // 90 by 30.
    return { fontMetrics().horizontalAdvance(text()) + 30, fontMetrics().height() + 14 };
}

QPainterPath Pill::focusRingShape() const
{
    return capsule(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
}

void Pill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    // Half a pixel in, the 1 pixel outline covers whole pixels and is not cut at the widget's
    // edge.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor textColor;
    if (m_filled) {
        painter.fillPath(capsule(area), WexaMacTheme::gold());
        textColor = QColor::fromRgbF(0.09f, 0.075f, 0.04f);
    } else {
        QColor stroke = WexaMacTheme::gold();
        stroke.setAlphaF(0.4f);
        painter.setPen(QPen(stroke, 1));
        painter.drawPath(capsule(area));
        textColor = WexaMacTheme::gold();
    }
    painter.setPen(textColor);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace wexa
