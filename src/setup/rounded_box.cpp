/*
 * Paints a container's rounded background and outline from colours that can be changed while it is
 * shown.
 */
#include "setup/rounded_box.h"

#include <QPainter>
#include <QPainterPath>

namespace wexa {

// Multiplies the opacity the colour already has: 0.5 at an alpha of 0.5 gives 0.25.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

RoundedBox::RoundedBox(QColor fill, QColor stroke, qreal radius, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_stroke(stroke)
    , m_radius(radius)
{
}

void RoundedBox::setColors(QColor fill, QColor stroke)
{
    m_fill = fill;
    m_stroke = stroke;
    update();
}

void RoundedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half the height is the most the corners can use: a radius of 20 in a box 24 high becomes 12,
    // which gives round ends.
    const qreal radius = std::min(m_radius, height() / 2.0);
    // The outline is centred on the path, so insetting by half a pixel keeps its full width inside
    // the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, m_fill);
    if (m_stroke.alpha() > 0) {
        painter.setPen(QPen(m_stroke, 1));
        painter.drawPath(shape);
    }
}

} // namespace wexa
