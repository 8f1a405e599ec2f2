/*
 * Fills and outlines a widget's whole rectangle as one rounded shape, with a painter opened on the
 * widget itself, so it belongs inside that widget's paint event.
 */
#include "records/rounded_frame.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace wexa {

void paintRoundedFrame(QWidget* widget, qreal radius, const QColor& fill, const QColor& border)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel in on each side: a 100-wide widget gets an edge from 0.5 to 99.5, so the
    // one-pixel pen covers whole pixels and isn't clipped.
    shape.addRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

} // namespace wexa
