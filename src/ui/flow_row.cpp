/*
 * Lays items out in wrapping rows that start at the left edge. The static arrange does the
 * arithmetic for the size queries and for placement, so the reported height and the final
 * positions come from one rule. It works without margins: callers take them off the width first
 * and add them to the resulting size.
 */
#include "ui/flow_row.h"

#include <QWidget>

#include <algorithm>

namespace wexa {

// Without a width nothing wraps and all sizes go in one row. With width 100 and spacing 8, items
// of 60 by 20 and 40 by 20 would end at 108, so the second moves to (0, 28).
FlowRow::Arrangement FlowRow::arrange(const QList<QSize>& sizes, int spacing, std::optional<int> width)
{
    Arrangement result;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const QSize& size : sizes) {
        if (width && x > 0 && x + size.width() > *width) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        result.positions.append(QPoint(x, y));
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    result.size = QSize(width ? *width : x, y + rowHeight);
    return result;
}

FlowRow::FlowRow(int spacing, QWidget* parent)
    : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowRow::~FlowRow()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QList<QSize> FlowRow::itemSizes() const
{
    QList<QSize> sizes;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            sizes.append(item->sizeHint());
    }
    return sizes;
}

int FlowRow::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // Margins wider than the given width leave 0, where each item of nonzero width gets its own
    // row.
    const int inner = std::max(0, width - margins.left() - margins.right());
    return arrange(itemSizes(), spacing(), inner).size.height() + margins.top() + margins.bottom();
}

QSize FlowRow::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return arrange(itemSizes(), spacing(), std::nullopt).size.grownBy(margins);
}

QSize FlowRow::minimumSize() const
{
    // Width and height grow separately: items of 80 by 20 and 30 by 40 need 80 by 40.
    QSize widest;
    for (const QSize& size : itemSizes())
        widest = widest.expandedTo(size);
    return widest.grownBy(contentsMargins());
}

void FlowRow::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* FlowRow::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* FlowRow::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

void FlowRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const QList<QSize> sizes = itemSizes();
    const Arrangement arrangement = arrange(sizes, spacing(), inner.width());
    // Counts only the items that are not empty, because sizes and positions skip the others;
    // indexing by place in m_items would shift everything after a hidden widget.
    qsizetype shown = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        item->setGeometry(QRect(inner.topLeft() + arrangement.positions[shown], sizes[shown]));
        ++shown;
    }
}

} // namespace wexa
