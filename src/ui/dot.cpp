/*
 * Draws a smoothed circle and sizes a widget to hold it. The fixed size depends on m_diameter and
 * m_drop, so fitSize must run again when either changes, as setDrop does.
 */
#include "ui/dot.h"

#include <QPainter>

#include <cmath>

namespace wexa {

void paintDot(QPainter& painter, const QRectF& circle, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(circle);
    painter.restore();
}

Dot::Dot(qreal diameter, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_color(color)
{
    fitSize();
}

void Dot::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void Dot::setDrop(int drop)
{
    m_drop = drop;
    fitSize();
    update();
}

void Dot::fitSize()
{
    // A diameter of 7.5 with a drop of 3 gives 8 by 11 pixels, with the circle starting at x 0.25.
    const int side = int(std::ceil(m_diameter));
    setFixedSize(side, m_drop + side);
}

void Dot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintDot(painter, QRectF((width() - m_diameter) / 2, m_drop, m_diameter, m_diameter), m_color);
}

} // namespace wexa
