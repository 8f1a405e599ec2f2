/*
 * Lays out one cell per model row in a grid, but makes widgets only for rows near the visible part
 * of the enclosing scroll area. Model changes edit the cell list at once and post one layout
 * request; scrolling, resizing and that request lead to layOut(), which makes, measures, places
 * and releases cards. Cells without a card stand in with a remembered or estimated height, so the
 * total height shifts as cards are measured. The list must match the model's rows whenever a
 * layout runs.
 */
#include "ui/lazy_card_grid.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace wexa {

namespace {

constexpr int kDefaultEstimate = 120;

} // namespace

// The follower only stores these handlers here; none runs before setModel().
LazyCardGrid::LazyCardGrid(Columns columns, QWidget* parent)
    : QWidget(parent)
    , m_columns(columns)
    , m_follower(this,
          {
              [this](int first, int last) { cellsInserted(first, last); },
              [this](int first, int last) { cellsRemoved(first, last); },
              [this](int first, int last, int destination) { cellsMoved(first, last, destination); },
              [this](int first, int last) { cellsChanged(first, last); },
              [this] { reorder(); },
              [this] { rebuildCells(); },
          })
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Qt would cut this connection only in the QObject destructor, after this class's members are
// gone; a scroll in between would lay out a half-destroyed grid.
LazyCardGrid::~LazyCardGrid() { disconnect(m_scrolled); }

int LazyCardGrid::columnsFor(const Columns& columns, int width)
{
    // One spacing is added to the width because n columns need only n - 1 gaps. Width 500, least
    // 150 and spacing 10 give 510 / 160 = 3 columns. A grid narrower than one column still gets
    // one.
    const int fit = std::max(1, (width + columns.spacing) / std::max(1, columns.least + columns.spacing));
    return columns.mostColumns > 0 ? std::min(fit, columns.mostColumns) : fit;
}

int LazyCardGrid::columnWidth(const Columns& columns, int width)
{
    const int count = columnsFor(columns, width);
    // What the gaps leave is shared equally: (500 - 20) / 3 = 160, capped at the widest allowed
    // column. Integer division may leave a few pixels at the right.
    return std::clamp((width - columns.spacing * (count - 1)) / count, 0, columns.most);
}

void LazyCardGrid::setCardFactory(CardFactory factory) { m_factory = std::move(factory); }

void LazyCardGrid::setCardUpdater(CardUpdater updater) { m_updater = std::move(updater); }

void LazyCardGrid::setCardKeeper(CardKeeper keeper) { m_keeper = std::move(keeper); }

// A card that holds the focus, or that the keeper claims, survives being scrolled far away;
// releasing it would take the focus from the user.
bool LazyCardGrid::isKept(QWidget* card) const
{
    QWidget* focused = QApplication::focusWidget();
    return (focused && card->isAncestorOf(focused)) || (m_keeper && m_keeper(card));
}

void LazyCardGrid::setHeightEstimate(HeightEstimate estimate) { m_estimate = std::move(estimate); }

void LazyCardGrid::setModel(KeyedModel* model)
{
    // Set before follow(), which calls rebuildCells() at once, and that reads m_model.
    m_model = model;
    m_follower.follow(model);
}

void LazyCardGrid::setTrailingCard(QWidget* card)
{
    if (m_trailing == card)
        return;
    // The grid owns the trailing card: a replaced one is deleted, and null just removes it.
    if (m_trailing) {
        m_trailing->hide();
        m_trailing->deleteLater();
    }
    m_trailing = card;
    if (card)
        card->setParent(this);
    m_focusDirty = true;
    schedule();
}

QWidget* LazyCardGrid::card(const QString& id)
{
    // A pending layout runs first, so the answer reflects the latest model changes. The result is
    // still null for a row too far from the view to have a card.
    layOutNow();
    const int row = m_model ? m_model->indexOf(id) : -1;
    return row >= 0 && row < count() ? m_cells[row].card.data() : nullptr;
}

QWidget* LazyCardGrid::cardAt(int row)
{
    layOutNow();
    return m_cells.at(row).card;
}

int LazyCardGrid::madeCards()
{
    layOutNow();
    return int(std::count_if(m_cells.begin(), m_cells.end(), [](const Cell& cell) { return cell.card; }));
}

QRect LazyCardGrid::cellRect(int index)
{
    layOutNow();
    // The index one past the last row stands for the trailing card.
    if (index == count())
        return m_trailing ? m_trailing->geometry() : QRect();
    return m_cells.at(index).place;
}

void LazyCardGrid::layOutNow()
{
    if (m_dirty)
        layOut();
}

int LazyCardGrid::estimate(int row, int width) const
{
    return m_estimate ? m_estimate(row, width) : kDefaultEstimate;
}

int LazyCardGrid::exactHeight(QWidget* card, int width)
{
    return card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height();
}

LazyCardGrid::Cell LazyCardGrid::fresh(int row, int width) const
{
    // A measured width of -1 matches no real column width, so the card is measured once it is
    // made.
    return { m_model->idAt(row), estimate(row, width), -1, nullptr, {} };
}

// Answers for any width without making cards or changing cells, so the result is partly an
// estimate when some rows have no card.
int LazyCardGrid::heightForWidth(int width) const
{
    const int columns = columnsFor(m_columns, width);
    const int cell = columnWidth(m_columns, width);
    const int total = count() + (m_trailing ? 1 : 0);
    const auto heightOf = [&](int index) {
        if (index == count())
            return exactHeight(m_trailing, cell);
        const Cell& held = m_cells[index];
        // The stored height serves if it was measured at this width, or if there is no card and
        // the width is the one last laid out.
        if (held.measuredWidth == cell || (!held.card && cell == m_width))
            return held.height;
        return held.card ? exactHeight(held.card, cell) : estimate(index, cell);
    };
    int height = 0;
    for (int first = 0; first < total; first += columns) {
        int rowHeight = 0;
        for (int index = first; index < std::min(first + columns, total); ++index)
            rowHeight = std::max(rowHeight, heightOf(index));
        // The row spacing goes before every row but the first: rows of 100 and 80 with spacing 10
        // make 190.
        height += rowHeight + (first > 0 ? m_columns.rowSpacing : 0);
    }
    return height;
}

QSize LazyCardGrid::sizeHint() const { return { m_columns.least, heightForWidth(m_columns.least) }; }

QSize LazyCardGrid::minimumSizeHint() const { return { m_columns.least, 0 }; }

void LazyCardGrid::release(Cell& cell)
{
    if (!cell.card)
        return;
    // The cell lets go of the card before it is hidden, so nothing that runs during the hiding
    // finds it there. The cell's height stays, which keeps the rows below in place.
    QWidget* card = std::exchange(cell.card, nullptr);
    m_focusDirty = true;
    // Hiding a card that holds the focus passes the focus on, and the scroll
    // area scrolls to it: no layout runs while the cells are not yet as the
    // model is, as it would make cards for records that are gone.
    const QScopedValueRollback hold(m_laying, true);
    card->hide();
    card->deleteLater();
}

void LazyCardGrid::rebuildCells()
{
    // The list is emptied first, so code reached while old cards are hidden sees no stale cells.
    for (Cell& cell : std::exchange(m_cells, {}))
        release(cell);
    const int rows = m_model ? m_model->rowCount() : 0;
    m_cells.reserve(rows);
    for (int row = 0; row < rows; ++row)
        m_cells.push_back(fresh(row, m_width));
    schedule();
}

void LazyCardGrid::cellsInserted(int first, int last)
{
    std::vector<Cell> added;
    added.reserve(last - first + 1);
    for (int row = first; row <= last; ++row)
        added.push_back(fresh(row, m_width));
    m_cells.insert(m_cells.begin() + first, std::make_move_iterator(added.begin()),
        std::make_move_iterator(added.end()));
    m_focusDirty = true;
    schedule();
}

void LazyCardGrid::cellsRemoved(int first, int last)
{
    // Cards are released while their cells still exist; the erase alone would leave the widgets
    // behind as children of the grid.
    for (int row = first; row <= last; ++row)
        release(m_cells[row]);
    m_cells.erase(m_cells.begin() + first, m_cells.begin() + last + 1);
    schedule();
}

void LazyCardGrid::cellsMoved(int first, int last, int destination)
{
    // The rows first..last go before the row that was at destination.
    const auto begin = m_cells.begin();
    // Moving rows 1..2 to destination 5 turns 0 1 2 3 4 5 into 0 3 4 1 2 5. A destination from
    // first to last + 1 leaves the order as it is.
    if (destination > last)
        std::rotate(begin + first, begin + last + 1, begin + destination);
    else if (destination < first)
        std::rotate(begin + destination, begin + first, begin + last + 1);
    m_focusDirty = true;
    schedule();
}

void LazyCardGrid::cellsChanged(int first, int last)
{
    for (int row = std::max(0, first); row <= last && row < count(); ++row) {
        Cell& cell = m_cells[row];
        // The updater returns true if it brought the card up to date in place. Otherwise, or with
        // no updater, the card is released and the next layout makes a new one if the row is near
        // the view.
        if (cell.card && !(m_updater && m_updater(cell.card, row)))
            release(cell);
        cell.measuredWidth = -1;
        if (!cell.card)
            cell.height = estimate(row, m_width);
    }
    schedule();
}

void LazyCardGrid::reorder()
{
    // Cells are matched by record id, so cards, with whatever state they hold, move along with
    // their records instead of being made again.
    QHash<QString, Cell> byId;
    byId.reserve(count());
    for (Cell& cell : m_cells)
        byId.insert(cell.id, std::move(cell));
    m_cells.clear();
    const int rows = m_model ? m_model->rowCount() : 0;
    m_cells.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        auto kept = byId.find(m_model->idAt(row));
        if (kept == byId.end()) {
            m_cells.push_back(fresh(row, m_width));
            continue;
        }
        m_cells.push_back(std::move(*kept));
        byId.erase(kept);
    }
    // What is left belongs to ids the model no longer has.
    for (Cell& gone : byId)
        release(gone);
    m_focusDirty = true;
    schedule();
}

void LazyCardGrid::schedule()
{
    updateGeometry();
    // Several changes in a row share one posted event, as the flag stays set until layOut() clears
    // it.
    if (m_dirty)
        return;
    m_dirty = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool LazyCardGrid::event(QEvent* event)
{
    // Posted by schedule(), and by a card whose size hint changed on its own
    // (a part shown or hidden): measure the cards again.
    if (event->type() == QEvent::LayoutRequest) {
        for (Cell& cell : m_cells)
            cell.measuredWidth = -1;
        layOut();
    }
    return QWidget::event(event);
}

bool LazyCardGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport, not the area: while the area is being destroyed its
    // children are hidden through this filter, and it is no longer an area.
    if (watched == m_viewport && event->type() == QEvent::Resize)
        layOut();
    return QWidget::eventFilter(watched, event);
}

void LazyCardGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void LazyCardGrid::watchScrollArea()
{
    QAbstractScrollArea* found = nullptr;
    // The nearest scroll area counts, and only if the grid lies inside its viewport. Each layout
    // looks again, so a grid moved to another parent follows its new area.
    for (QWidget* above = parentWidget(); above && !found; above = above->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(above);
        if (area && area->viewport()->isAncestorOf(this))
            found = area;
    }
    if (found == m_scrollArea)
        return;
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    disconnect(m_scrolled);
    m_scrollArea = found;
    m_viewport = found ? found->viewport() : nullptr;
    if (found) {
        m_viewport->installEventFilter(this);
        m_scrolled
            = connect(found->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layOut(); });
    }
}

std::pair<int, int> LazyCardGrid::span() const
{
    // With no scroll area everything counts as visible. The quarter leaves room for the multiples
    // layOut() takes: three times this height still fits an int.
    if (!m_scrollArea)
        return { 0, std::numeric_limits<int>::max() / 4 };
    const QWidget* viewport = m_scrollArea->viewport();
    // Scrolled down by 300, the grid's origin maps to -300 in the viewport, so the visible part
    // starts at 300 in the grid's own coordinates.
    return { -mapTo(viewport, QPoint(0, 0)).y(), viewport->height() };
}

void LazyCardGrid::layOut()
{
    // Placing, showing or hiding cards can scroll or resize and lead back here; such nested calls
    // return at once.
    if (m_laying)
        return;
    m_laying = true;
    // Cleared before the work, so a schedule() call made during the pass posts a new request
    // instead of being lost.
    m_dirty = false;
    watchScrollArea();
    const int columns = columnsFor(m_columns, width());
    const int cellWidth = columnWidth(m_columns, width());
    if (cellWidth != m_width) {
        // A new width: every estimate is redone; exact heights come back as
        // cards are made or measured again.
        m_width = cellWidth;
        for (int row = 0; row < count(); ++row) {
            if (!m_cells[row].card)
                m_cells[row].height = estimate(row, cellWidth);
        }
    }
    const auto [viewTop, viewHeight] = span();
    // Cards are made half a view ahead and kept until two views away.
    const int makeFrom = viewTop - viewHeight / 2;
    const int makeTo = viewTop + viewHeight + viewHeight / 2;
    const int keepFrom = viewTop - 2 * viewHeight;
    const int keepTo = viewTop + 3 * viewHeight;

    const int total = count() + (m_trailing ? 1 : 0);
    const int trailingHeight = m_trailing ? exactHeight(m_trailing, cellWidth) : 0;
    const auto heightOf
        = [&](int index) { return index == count() ? trailingHeight : m_cells[index].height; };
    const auto rowHeightOf = [&](int first, int end) {
        int height = 0;
        for (int index = first; index < end; ++index)
            height = std::max(height, heightOf(index));
        return height;
    };
    int y = 0;
    for (int first = 0; first < total; first += columns) {
        const int end = std::min(first + columns, total);
        // A first height from what is known so far decides whether the row is near enough to make
        // its cards.
        int rowHeight = rowHeightOf(first, end);
        if (m_factory && y <= makeTo && y + rowHeight >= makeFrom) {
            for (int index = first; index < std::min(end, count()); ++index) {
                Cell& cell = m_cells[index];
                if (!cell.card) {
                    cell.card = m_factory(index, this);
                    m_focusDirty = true;
                }
                // A card already measured at this width is not measured again, which keeps
                // scrolling cheap.
                if (cell.measuredWidth != cellWidth) {
                    cell.height = exactHeight(cell.card, cellWidth);
                    cell.measuredWidth = cellWidth;
                }
            }
            // Taken again with the exact heights, so this row's cards and all rows below are
            // placed by them.
            rowHeight = rowHeightOf(first, end);
        }
        const bool keep = y <= keepTo && y + rowHeight >= keepFrom;
        for (int index = first; index < end; ++index) {
            const int x = (index - first) * (cellWidth + m_columns.spacing);
            const QRect place(x, y, cellWidth, m_columns.cardsFillRow ? rowHeight : heightOf(index));
            QWidget* card = index == count() ? m_trailing.data() : m_cells[index].card.data();
            // Only model rows record a place and can be released; the trailing card always stays.
            if (index < count()) {
                m_cells[index].place = place;
                if (card && !keep && !isKept(card)) {
                    release(m_cells[index]);
                    continue;
                }
            }
            if (card) {
                card->setGeometry(place);
                card->show();
            }
        }
        y += rowHeight + m_columns.rowSpacing;
    }
    // The loop adds a spacing after every row, so the last one is taken off.
    const int height = total > 0 ? y - m_columns.rowSpacing : 0;
    // The parent layout hears only of real changes; telling it on every pass could keep the two
    // laying each other out.
    if (height != m_laidHeight) {
        m_laidHeight = height;
        setMinimumHeight(height);
        updateGeometry();
    }
    if (m_focusDirty)
        chainFocus();
    m_laying = false;
}

void LazyCardGrid::chainFocus()
{
    // Tab goes through the cards in the grid's order, however late each was made.
    m_focusDirty = false;
    // Each card is linked to the one before it, skipping cells without a card, and the trailing
    // card comes last.
    QWidget* previous = nullptr;
    const auto chain = [&](QWidget* card) {
        if (!card)
            return;
        if (previous)
            setTabOrder(previous, card);
        previous = card;
    };
    for (const Cell& cell : m_cells)
        chain(cell.card);
    chain(m_trailing);
}

} // namespace wexa
