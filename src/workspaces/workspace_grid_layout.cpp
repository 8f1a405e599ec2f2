/*
 * Lays child items out in rows of equally wide columns. The height query and the real placement
 * both run through place(), so the height reported for a width is the height the rows then take.
 * The layout owns its items until takeAt() hands one to the caller.
 */
#include "workspaces/workspace_grid_layout.h"

#include <QWidget>

#include <algorithm>

namespace wexa {

WorkspaceGridLayout::WorkspaceGridLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

WorkspaceGridLayout::~WorkspaceGridLayout() { qDeleteAll(m_items); }

int WorkspaceGridLayout::columnsFor(int width)
{
    // Each column but the last brings a gap, so one spacing is added before dividing: 574 gives
    // 588 / 294 = 2 columns, 573 gives 1.
    return std::max(1, (width + kSpacing) / (kLeast + kSpacing));
}

int WorkspaceGridLayout::columnWidth(int width)
{
    const int columns = columnsFor(width);
    // At 574, two columns get (574 - 14) / 2 = 280 each; a lone column at 500 stops at 380.
    return std::min(kMost, std::max(0, (width - kSpacing * (columns - 1)) / columns));
}

void WorkspaceGridLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* WorkspaceGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize WorkspaceGridLayout::sizeHint() const { return { kLeast, heightForWidth(kLeast) }; }

QSize WorkspaceGridLayout::minimumSize() const { return { kLeast, 0 }; }

int WorkspaceGridLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

void WorkspaceGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int WorkspaceGridLayout::place(const QRect& rect, bool apply) const
{
    const int columns = columnsFor(rect.width());
    const int cell = columnWidth(rect.width());
    int y = rect.y();
    int index = 0;
    while (index < m_items.size()) {
        int rowHeight = 0;
        const int first = index;
        for (int column = 0; column < columns && index < m_items.size(); ++column, ++index) {
            QLayoutItem* item = m_items.at(index);
            const int height
                = item->hasHeightForWidth() ? item->heightForWidth(cell) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, height);
        }
        if (apply) {
            for (int at = first; at < index; ++at)
                m_items.at(at)->setGeometry(
                    QRect(rect.x() + (at - first) * (cell + kSpacing), y, cell, rowHeight));
        }
        // The gap goes only between rows, so the last one adds its bare height.
        y += rowHeight + (index < m_items.size() ? kSpacing : 0);
    }
    return y - rect.y();
}

} // namespace wexa
