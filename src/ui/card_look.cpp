/*
 * Supplies two looks from the theme and paints a card in layers: the fill, flat or fading, then
 * the line over its edge. The painter's state is restored afterwards for the caller.
 */
#include "ui/card_look.h"

#include "ui/wexa_mac_theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace wexa {

CardLook CardLook::card(qreal radius) { return { radius, WexaMacTheme::card(), WexaMacTheme::border() }; }

CardLook CardLook::goldTinted(qreal radius)
{
    return { radius, WexaMacTheme::goldTint(), WexaMacTheme::goldTintBorder() };
}

void paintCard(QPainter& painter, const QRectF& area, const CardLook& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A radius of 14 in an area 20 high becomes 10.
    const qreal radius = std::min(look.radius, area.height() / 2);
    // A one-pixel pen is centred on its path, so half a pixel inward keeps the line on whole
    // pixels.
    const QRectF edge = area.adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(edge, radius, radius);
    if (look.fillBottom.isValid()) {
        QLinearGradient fade(edge.topLeft(), edge.bottomLeft());
        fade.setColorAt(0, look.fill);
        fade.setColorAt(1, look.fillBottom);
        painter.fillPath(shape, fade);
    } else {
        painter.fillPath(shape, look.fill);
    }
    if (look.border.alpha() > 0) {
        painter.setPen(QPen(look.border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.restore();
}

} // namespace wexa
