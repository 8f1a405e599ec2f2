#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace wexa {

// A soft shadow or glow under a rounded shape, painted as stacked rings that
// fade out over the blur radius.
class SoftShadow {
public:
    static void paint(QPainter& painter, const QRectF& shape, qreal cornerRadius, const QColor& color,
        qreal blur, const QPointF& offset);
};

} // namespace wexa
