/*
 * Measures and draws a one- or two-line text block, with both steps sharing the same heights so
 * that the block is centred by exactly what is drawn.
 */
#include "records/two_lines.h"

#include "ui/wexa_mac_theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace wexa {

namespace {

// Includes the one-pixel gap above the second line, which paint() takes off again for the text's
// own rectangle.
int secondHeight(const TwoLines& lines)
{
    return lines.second.isEmpty() ? 0 : 1 + QFontMetrics(lines.secondFont).height();
}

} // namespace

int TwoLines::height() const { return QFontMetrics(firstFont).height() + secondHeight(*this); }

void TwoLines::paint(QPainter& painter, const QRect& box) const
{
    const int firstHeight = QFontMetrics(firstFont).height();
    // Lines of 16 and 13 pixels make a block of 16 + 1 + 13 = 30; in a box 44 high it starts (44 -
    // 30) / 2 = 7 below the top.
    const int y = box.top() + (box.height() - height()) / 2;
    painter.setFont(firstFont);
    painter.setPen(WexaMacTheme::ivory());
    painter.drawText(QRect(box.left(), y, box.width(), firstHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(firstFont).elidedText(first, Qt::ElideRight, box.width()));
    if (second.isEmpty())
        return;
    painter.setFont(secondFont);
    painter.setPen(WexaMacTheme::secondary());
    painter.drawText(QRect(box.left(), y + firstHeight + 1, box.width(), secondHeight(*this) - 1),
        Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(secondFont).elidedText(second, Qt::ElideRight, box.width()));
}

} // namespace wexa
