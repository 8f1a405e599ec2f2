/*
 * Breaks items into rows twice by the same rule: heightForWidth only adds up row heights, while
 * setGeometry collects the rows, then centres and places them. The two must break alike, or the
 * reported height would not match what is placed. Both use the full width and rely on the zero
 * margins set in the constructor.
 */
#include "ui/flow_layout.h"

#include <QWidget>

namespace wexa {

namespace {

// The items that take part, with their ideal sizes.
QList<std::pair<QLayoutItem*, QSize>> measured(const QList<QLayoutItem*>& items)
{
    QList<std::pair<QLayoutItem*, QSize>> sizes;
    for (QLayoutItem* item : items) {
        // Hidden widgets report empty and so take neither room nor a gap.
        if (!item->isEmpty())
            sizes.append({ item, item->sizeHint() });
    }
    return sizes;
}

} // namespace

FlowLayout::FlowLayout(int spacing, QWidget* parent)
    : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items but not their widgets; takeAt gives null once the list is empty,
    // which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

// An index out of range gives null, which is how Qt's layout code finds the end.
QLayoutItem* FlowLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    const int gap = spacing();
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const auto& [item, size] : measured(m_items)) {
        // The gap after an item does not count against the fit: in width 100 with gap 8, two items
        // 46 wide end at exactly 100 and share a row. The x > 0 test keeps an item that is too
        // wide from leaving an empty row above it.
        if (x > 0 && width < x + size.width()) {
            y += rowHeight + gap;
            rowHeight = 0;
            x = 0;
        }
        x += size.width() + gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight;
}

QSize FlowLayout::sizeHint() const { return { kUnspecifiedWidth, heightForWidth(kUnspecifiedWidth) }; }

QSize FlowLayout::minimumSize() const { return { 0, 0 }; }

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int gap = spacing();
    using Row = QList<std::pair<QLayoutItem*, QSize>>;
    QList<Row> rows { Row {} };
    int x = 0;
    for (const auto& entry : measured(m_items)) {
        if (rect.width() < x + entry.second.width() && !rows.last().isEmpty()) {
            rows.append(Row {});
            x = 0;
        }
        rows.last().append(entry);
        x += entry.second.width() + gap;
    }

    int y = rect.top();
    for (const Row& row : rows) {
        int rowWidth = 0;
        int rowHeight = 0;
        for (const auto& [item, size] : row) {
            rowWidth += size.width();
            rowHeight = std::max(rowHeight, size.height());
        }
        if (!row.isEmpty()) {
            // Three items 40 wide with gap 8 take 136; in width 200 the row starts 32 from the
            // left. An item 130 wide in width 100 starts at -15 and overhangs 15 on both sides.
            const int taken = rowWidth + int(row.size() - 1) * gap;
            // Halved as a whole, so an overhang is shared equally.
            int left = rect.left() + int(std::floor((rect.width() - taken) / 2.0));
            for (const auto& [item, size] : row) {
                // A widget is placed directly: a layout item would clamp an
                // overhanging item to the left edge.
                const QRect place(QPoint(left, y), size);
                if (QWidget* widget = item->widget())
                    widget->setGeometry(place);
                else
                    item->setGeometry(place);
                left += size.width() + gap;
            }
        }
        y += rowHeight + gap;
    }
}

} // namespace wexa
