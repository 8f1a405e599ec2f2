#include "ui/soft_shadow.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace wexa {

void SoftShadow::paint(QPainter& painter, const QRectF& shape, qreal cornerRadius, const QColor& color,
    qreal blur, const QPointF& offset)
{
    if (blur <= 0 || color.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int steps = std::max(4, int(std::ceil(blur)));
    const QRectF base = shape.translated(offset);
    // Each ring adds a little; their sum follows a smooth fall-off from the
    // shape's edge to blur pixels beyond it.
    for (int step = steps; step >= 1; --step) {
        const qreal grow = blur * step / steps;
        const qreal weight = 1.0 - qreal(step) / (steps + 1);
        QColor ring = color;
        ring.setAlphaF(float(color.alphaF() * weight * weight * 2.2 / steps));
        painter.setBrush(ring);
        QPainterPath path;
        const QRectF area = base.adjusted(-grow, -grow, grow, grow);
        path.addRoundedRect(area, cornerRadius + grow, cornerRadius + grow);
        painter.drawPath(path);
    }
    painter.restore();
}

} // namespace wexa
