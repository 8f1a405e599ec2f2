/*
 * Lays out items in rows of equal columns. columnsFor() and columnWidthFor() derive the grid from
 * the width, and arrange() walks the rows both to measure them and to place them, so the reported
 * height agrees with the placement.
 */
#include "records/card_grid_layout.h"

#include <QWidget>

#include <algorithm>

namespace wexa {

CardGridLayout::CardGridLayout(int minimumColumn, int maximumColumn, int spacing, QWidget* parent)
    : QLayout(parent)
    , m_minimum(minimumColumn)
    , m_maximum(maximumColumn)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

CardGridLayout::~CardGridLayout()
{
    // The layout owns its items; takeAt() returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

int CardGridLayout::columnsFor(int width) const
{
    // n columns need n minimum widths and n - 1 gaps, so one gap is added to both sides. With
    // minimum 300 and spacing 12, width 924 gives 936 / 312 = 3; width 200 gives 0, raised to 1.
    return std::max(1, (width + spacing()) / (m_minimum + spacing()));
}

int CardGridLayout::columnWidthFor(int width) const
{
    const int columns = columnsFor(width);
    // In a space narrower than the minimum the lower bound drops to that width, so the single
    // column shrinks instead of overflowing. The maximum must not be below the minimum, as
    // std::clamp requires.
    return std::clamp((width - spacing() * (columns - 1)) / columns, std::min(m_minimum, width), m_maximum);
}

int CardGridLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize CardGridLayout::sizeHint() const { return QSize(m_minimum, heightForWidth(m_minimum)); }

QSize CardGridLayout::minimumSize() const { return QSize(std::min(m_minimum, 200), 0); }

void CardGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int CardGridLayout::arrange(const QRect& rect, bool apply) const
{
    const int columns = columnsFor(rect.width());
    const int column = columnWidthFor(rect.width());
    int y = rect.y();
    QList<QLayoutItem*> visible;
    for (QLayoutItem* item : m_items) {
        // Hidden widgets take no cell, so later ones move up.
        if (!item->widget() || !item->widget()->isHidden())
            visible.append(item);
    }
    for (qsizetype start = 0; start < visible.size(); start += columns) {
        int rowHeight = 0;
        for (qsizetype i = start; i < std::min<qsizetype>(start + columns, visible.size()); ++i) {
            QLayoutItem* item = visible.at(i);
            const int height
                = item->hasHeightForWidth() ? item->heightForWidth(column) : item->sizeHint().height();
            if (apply) {
                const int x = rect.x() + int(i - start) * (column + spacing());
                item->setGeometry(QRect(x, y, column, height));
            }
            rowHeight = std::max(rowHeight, height);
        }
        y += rowHeight + spacing();
    }
    // Takes off the gap added after the last row: rows of 80 and 100 with spacing 12 bring y to
    // 204, and the height is 192.
    return visible.isEmpty() ? 0 : y - spacing() - rect.y();
}

void CardGridLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* CardGridLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* CardGridLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

} // namespace wexa
