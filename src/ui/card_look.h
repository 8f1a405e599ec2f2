#pragma once

#include <QColor>

class QPainter;
class QRectF;

namespace wexa {

// How a card or surface is drawn: a rounded rectangle filled and outlined by
// a one-pixel line. A transparent border draws no outline.
struct CardLook {
    qreal radius = 14;
    QColor fill;
    QColor border;
    // When set, the fill fades from `fill` at the top to this at the bottom.
    QColor fillBottom = {};

    // The theme's card: the card fill outlined in the border colour.
    static CardLook card(qreal radius);
    // A box tinted gold, with a gold outline.
    static CardLook goldTinted(qreal radius);
};

// Paints a card filling `area`: the outline runs on the pixels along its edge
// and the corners never round more than half the height.
void paintCard(QPainter& painter, const QRectF& area, const CardLook& look);

} // namespace wexa
