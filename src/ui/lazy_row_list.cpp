/*
 * Shows a model's records as rows placed by hand on the viewport, keeping widgets only for the
 * rows near the view. Model changes arrive through the follower's callbacks, which edit m_rows,
 * renumber m_made to match, mark the stale tops and then call relayout(). Scrolling, resizing and
 * layout requests end in relayout() too, which measures, sets the scroll range, then places or
 * releases widgets. Row tops are running sums cached in m_tops, so a handler that changes a height
 * or an order has to call invalidateFrom() before laying out.
 */
#include "ui/lazy_row_list.h"

#include "core/keyed_model.h"

#include <QEasingCurve>
#include <QHash>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace wexa {

namespace {

constexpr int kScrollDuration = 220;
constexpr int kDefaultEstimate = 48;

QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment starts at (0, 0) and has to end at (1, 1) for the animation to land on its end
    // value. The second control point is already at height 1, which flattens the curve and slows
    // the scroll as it arrives.
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

LazyRowList::LazyRowList(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_follower(this,
          {
              [this](int first, int last) { rowsInserted(first, last); },
              [this](int first, int last) { rowsRemoved(first, last); },
              [this](int first, int last, int destination) { rowsMoved(first, last, destination); },
              [this](int first, int last) { rowsChanged(first, last); },
              [this] { reorder(); },
              [this] { rebuildRows(); },
          })
    , m_scroll(new QPropertyAnimation(verticalScrollBar(), "value", this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    verticalScrollBar()->setSingleStep(24);
    m_scroll->setDuration(kScrollDuration);
    m_scroll->setEasingCurve(easeOut());
    // Only a new value updates m_atEnd, not a range that grows by itself: a list at its end whose
    // content gets longer still counts as at the end until it is scrolled.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
        [this](int value) { m_atEnd = value >= verticalScrollBar()->maximum(); });
    connect(m_scroll, &QPropertyAnimation::finished, this, [this] {
        // Rows measured on the way may have moved the end.
        verticalScrollBar()->setValue(endTarget());
    });
}

// Stops the animation while the list's members still exist; as a child object it is deleted later,
// by the base class destructor.
LazyRowList::~LazyRowList() { m_scroll->stop(); }

void LazyRowList::setRowFactory(RowFactory factory) { m_factory = std::move(factory); }

void LazyRowList::setRowUpdater(RowUpdater updater) { m_updater = std::move(updater); }

void LazyRowList::setHeightEstimate(HeightEstimate estimate) { m_estimate = std::move(estimate); }

void LazyRowList::setColumn(Column column)
{
    m_column = column;
    // rowWidth() is at least 1, so -1 always differs and relayout() recounts every top, even when
    // only the padding or spacing changed and the width did not.
    m_width = -1;
    relayout();
}

void LazyRowList::setModel(KeyedModel* model)
{
    // Set before following, because the follower's callbacks read m_model.
    m_model = model;
    m_follower.follow(model);
}

void LazyRowList::setFooter(QWidget* footer) { own(m_footer, footer); }

void LazyRowList::setHeader(QWidget* header) { own(m_header, header); }

void LazyRowList::own(QPointer<QWidget>& held, QWidget* widget)
{
    // Setting the same widget again must not reach the deletion below.
    if (held == widget)
        return;
    if (held) {
        held->hide();
        held->deleteLater();
    }
    held = widget;
    // A change of parent hides the widget; relayout() places it and shows it again.
    if (widget)
        widget->setParent(viewport());
    relayout();
}

QWidget* LazyRowList::rowWidget(const QString& id) const
{
    const int row = m_model ? m_model->indexOf(id) : -1;
    return row >= 0 && row < count() ? m_rows[row].view.data() : nullptr;
}

// Throws std::out_of_range for a row outside the list; gives null for a row that has no widget
// now.
QWidget* LazyRowList::rowWidgetAt(int row) const { return m_rows.at(row).view; }

// In a view 1000 wide, a maxWidth of 760 and a paddingX of 20 give rows 720 wide. A view narrower
// than its padding gives 1 rather than zero or less.
int LazyRowList::rowWidth() const
{
    const int column = std::min(viewport()->width(), m_column.maxWidth);
    return std::max(1, column - 2 * m_column.paddingX);
}

int LazyRowList::columnLeft() const
{
    if (!m_column.centred)
        return m_column.paddingX;
    // With the same numbers, (1000 - 760) / 2 + 20 = 140. A view narrower than maxWidth leaves
    // only the padding.
    return (viewport()->width() - std::min(viewport()->width(), m_column.maxWidth)) / 2 + m_column.paddingX;
}

int LazyRowList::estimate(int row, int width) const
{
    return m_estimate ? m_estimate(row, width) : kDefaultEstimate;
}

int LazyRowList::exactHeight(QWidget* widget, int width) const
{
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

int LazyRowList::footerHeight() const { return m_footer ? exactHeight(m_footer, rowWidth()) : 0; }

// Uses the height stored by relayout(), not a fresh measure, so that the tops in the cache all
// count with the same header height.
int LazyRowList::headerSpace() const { return m_header ? m_headerHeight + m_column.spacing : 0; }

// index is the first row whose top is no longer known. A row that only changes height passes its
// index + 1, as its own top stays. The mark is only lowered here; top() raises it again.
void LazyRowList::invalidateFrom(int index) { m_validTops = std::min(m_validTops, index); }

// Extends the cache from the first stale row up to index, which must be an existing row. With a
// paddingY of 10, no header, a spacing of 8 and heights of 48 and 60, the tops are 10, 66 and 134.
// m_tops may be longer than m_rows after a removal; entries from m_validTops on are not read
// before they are counted again.
int LazyRowList::top(int index)
{
    if (m_tops.size() < m_rows.size())
        m_tops.resize(m_rows.size());
    for (int i = m_validTops; i <= index && i < count(); ++i) {
        m_tops[i] = i == 0 ? m_column.paddingY + headerSpace()
                           : m_tops[i - 1] + m_rows[i - 1].height + m_column.spacing;
        m_validTops = i + 1;
    }
    return m_tops[index];
}

int LazyRowList::footerTop()
{
    // Without rows the footer stands where the first row would.
    if (m_rows.empty())
        return m_column.paddingY + headerSpace();
    const int last = count() - 1;
    return top(last) + m_rows[last].height + m_column.spacing;
}

int LazyRowList::contentHeight()
{
    int bottom = m_column.paddingY;
    if (m_footer)
        bottom = footerTop() + footerHeight();
    else if (!m_rows.empty())
        bottom = top(count() - 1) + m_rows.back().height;
    else if (m_header)
        bottom += m_headerHeight;
    return bottom + m_column.paddingY + m_column.endRoom;
}

QRect LazyRowList::rowRect(int index)
{
    return { columnLeft(), top(index), rowWidth(), m_rows[index].height };
}

int LazyRowList::endTarget()
{
    const int bottom = m_footer ? footerTop() + footerHeight()
        : !m_rows.empty()       ? top(count() - 1) + m_rows.back().height
        : m_header              ? m_column.paddingY + m_headerHeight
                                : 0;
    // Unlike contentHeight(), this leaves out the lower paddingY. A last bottom at 1000, an
    // endRoom of 60 and a view 500 high give 560, with the last row ending 60 above the view's
    // bottom edge.
    return std::clamp(bottom + m_column.endRoom - viewport()->height(), 0, verticalScrollBar()->maximum());
}

void LazyRowList::scrollToEnd()
{
    // Without rows there is no scroll, even when a header or footer is set.
    if (m_rows.empty())
        return;
    m_scroll->stop();
    m_scroll->setStartValue(verticalScrollBar()->value());
    m_scroll->setEndValue(endTarget());
    m_scroll->start();
}

bool LazyRowList::isScrolling() const { return m_scroll->state() == QAbstractAnimation::Running; }

// Hides the widget at once but deletes it from the event loop, as this can run while the widget is
// still handling an event. m_made is left alone: the caller has to drop or rebuild the row's
// entry.
void LazyRowList::release(Row& row)
{
    if (!row.view)
        return;
    row.view->hide();
    row.view->deleteLater();
    row.view = nullptr;
}

// Starts again from the model and keeps no widgets, where reorder() keeps those whose id is still
// there.
void LazyRowList::rebuildRows()
{
    for (Row& row : m_rows)
        release(row);
    m_rows.clear();
    m_made.clear();
    const int rows = m_model ? m_model->rowCount() : 0;
    const int width = rowWidth();
    m_rows.reserve(rows);
    for (int index = 0; index < rows; ++index)
        m_rows.push_back({ m_model->idAt(index), estimate(index, width), -1, nullptr });
    // The estimates above were made for this width, so relayout() need not make them again.
    m_width = width;
    invalidateFrom(0);
    relayout();
}

void LazyRowList::rowsInserted(int first, int last)
{
    const int width = rowWidth();
    std::vector<Row> fresh;
    for (int index = first; index <= last; ++index)
        fresh.push_back({ m_model->idAt(index), estimate(index, width), -1, nullptr });
    m_rows.insert(
        m_rows.begin() + first, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    // Made rows at or after the insertion move down: with rows 3 and 4 inserted, {2, 3, 4} becomes
    // {2, 5, 6}.
    const int added = last - first + 1;
    std::set<int> made;
    for (const int index : m_made)
        made.insert(index >= first ? index + added : index);
    m_made = std::move(made);
    invalidateFrom(first);
    relayout();
}

void LazyRowList::rowsRemoved(int first, int last)
{
    // Erasing a Row only drops its pointer, so the widgets have to be released first.
    for (int index = first; index <= last; ++index)
        release(m_rows[index]);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
    const int removed = last - first + 1;
    std::set<int> made;
    for (const int index : m_made) {
        if (index < first)
            made.insert(index);
        else if (index > last)
            made.insert(index - removed);
    }
    m_made = std::move(made);
    invalidateFrom(first);
    relayout();
}

void LazyRowList::rowsMoved(int first, int last, int destination)
{
    // The rows first..last go before the row that was at destination.
    const int moved = last - first + 1;
    // Gives a row's new index from its old one. Moving rows 1 to 2 before 5 turns ABCDEF into
    // ADEBCF: B goes from 1 to 1 + 5 - 2 - 1 = 3, and D from 3 to 3 - 2 = 1. A destination from
    // first to last + 1 changes nothing.
    const auto where = [&](int index) {
        if (destination > last) {
            if (index >= first && index <= last)
                return index + destination - last - 1;
            if (index > last && index < destination)
                return index - moved;
        } else if (destination < first) {
            if (index >= first && index <= last)
                return index - (first - destination);
            if (index >= destination && index < first)
                return index + moved;
        }
        return index;
    };
    // The rotations have to give the same order as where(), or m_made would point at rows without
    // widgets.
    const auto begin = m_rows.begin();
    if (destination > last)
        std::rotate(begin + first, begin + last + 1, begin + destination);
    else if (destination < first)
        std::rotate(begin + destination, begin + first, begin + last + 1);
    std::set<int> made;
    for (const int index : m_made)
        made.insert(where(index));
    m_made = std::move(made);
    // Rows above both the old and the new place keep their tops.
    invalidateFrom(std::min(first, destination));
    relayout();
}

void LazyRowList::rowsChanged(int first, int last)
{
    const int width = rowWidth();
    for (int index = std::max(0, first); index <= last && index < count(); ++index) {
        Row& row = m_rows[index];
        // Without an updater, or when it returns false, the widget goes; relayout() makes a new
        // one if the row is near the view.
        if (row.view && !(m_updater && m_updater(row.view, index))) {
            release(row);
            m_made.erase(index);
        }
        row.measuredWidth = -1;
        if (!row.view) {
            // Only a new height moves the rows below; a kept widget is
            // measured again when the layout reaches it.
            const int estimated = estimate(index, width);
            if (estimated != row.height) {
                row.height = estimated;
                invalidateFrom(index + 1);
            }
        }
    }
    relayout();
}

void LazyRowList::reorder()
{
    // Rows are taken out of the hash by id as the model's order is walked, carrying their widget
    // and measured height along. What is left in it at the end belongs to records that are gone.
    QHash<QString, Row> byId;
    byId.reserve(count());
    for (Row& row : m_rows)
        byId.insert(row.id, std::move(row));
    m_rows.clear();
    m_made.clear();
    const int rows = m_model ? m_model->rowCount() : 0;
    const int width = rowWidth();
    for (int index = 0; index < rows; ++index) {
        const QString id = m_model->idAt(index);
        auto kept = byId.find(id);
        if (kept == byId.end()) {
            m_rows.push_back({ id, estimate(index, width), -1, nullptr });
            continue;
        }
        m_rows.push_back(std::move(*kept));
        byId.erase(kept);
        if (m_rows.back().view)
            m_made.insert(index);
    }
    for (Row& gone : byId)
        release(gone);
    invalidateFrom(0);
    relayout();
}

void LazyRowList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // m_atEnd is read before the new layout can change it. A running scroll is left to finish by
    // itself, as its animation sets the value too.
    relayout(m_followsEnd && m_atEnd && !isScrolling());
}

// The viewport's content is not shifted; relayout() places the widgets for the new value. When
// relayout() itself moved the scroll bar, its guard makes this call return at once.
void LazyRowList::scrollContentsBy(int, int) { relayout(); }

bool LazyRowList::viewportEvent(QEvent* event)
{
    // The rows paint themselves; the viewport has nothing of its own.
    if (event->type() == QEvent::Paint)
        return true;
    // A row widget without a layout of its parent's to tell posts this when
    // its size hint changes (or it is shown or hidden): measure again the
    // rows whose layout asked for a new layout since, and those without a
    // layout, which cannot say.
    if (event->type() == QEvent::LayoutRequest) {
        for (const int index : m_made) {
            Row& row = m_rows[index];
            if (row.view && (!row.view->layout() || m_relaidRows.contains(row.view)))
                row.measuredWidth = -1;
        }
        // Cleared before laying out, so that a request arriving meanwhile counts for the next one.
        m_relaidRows.clear();
        relayout();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool LazyRowList::eventFilter(QObject* watched, QEvent* event)
{
    // A row's layout gets this before it tells the list that the row's size
    // hint may have changed.
    if (event->type() == QEvent::LayoutRequest)
        m_relaidRows.insert(watched);
    return QAbstractScrollArea::eventFilter(watched, event);
}

void LazyRowList::relayout(bool keepEnd)
{
    // Moving the scroll bar below calls scrollContentsBy(), which would start a second layout
    // while m_rows and m_made are being walked.
    if (m_laying)
        return;
    m_laying = true;
    const int width = rowWidth();
    if (width != m_width) {
        // A new width: every estimate is redone; exact heights come back as
        // rows are made again.
        m_width = width;
        for (int index = 0; index < count(); ++index) {
            Row& row = m_rows[index];
            if (row.measuredWidth != width)
                row.height = estimate(index, width);
        }
        invalidateFrom(0);
    }
    // Measured before any row, since the header's height is part of every row's top.
    if (const int header = m_header ? exactHeight(m_header, width) : 0; header != m_headerHeight) {
        m_headerHeight = header;
        invalidateFrom(0);
    }

    QScrollBar* bar = verticalScrollBar();
    const int viewHeight = viewport()->height();
    if (keepEnd) {
        // Go to the end first, so that the rows made are the ones there.
        bar->setRange(0, std::max(0, contentHeight() - viewHeight));
        bar->setValue(bar->maximum());
    }
    // Measure the rows near the view exactly, keeping what is in view still:
    // a row above the view that changes height moves the view with it.
    for (int pass = 0; pass < 4 && m_factory; ++pass) {
        const int view = bar->value();
        const int from = view - viewHeight / 2;
        const int to = view + viewHeight + viewHeight / 2;
        bool changed = false;
        int shift = 0;
        // A binary search, which works because the bottoms grow with the index; probing a row may
        // fill the cache of tops up to it.
        const auto first = std::partition_point(m_rows.begin(), m_rows.end(), [&](const Row& row) {
            const int index = int(&row - m_rows.data());
            return top(index) + row.height < from;
        });
        for (auto row = first; row != m_rows.end(); ++row) {
            const int index = int(row - m_rows.begin());
            const int rowTop = top(index);
            if (rowTop > to)
                break;
            if (!row->view) {
                // The factory has to return a widget, as it is used right away. The event filter
                // lets eventFilter() note when the row's layout asks for a new layout.
                row->view = m_factory(index, viewport());
                row->view->installEventFilter(this);
                m_made.insert(index);
            }
            if (row->measuredWidth != width) {
                const int exact = exactHeight(row->view, width);
                row->measuredWidth = width;
                if (exact != row->height) {
                    // A row from 900 to 948 with the view at 1000 that measures 80 adds 32, and
                    // the view goes to 1032 along with the rows below. A row that crosses the
                    // view's top edge adds nothing.
                    if (rowTop + row->height <= view)
                        shift += exact - row->height;
                    row->height = exact;
                    invalidateFrom(index + 1);
                    changed = true;
                }
            }
        }
        // The range comes before the value, which the scroll bar would otherwise cut to the old
        // maximum.
        bar->setRange(0, std::max(0, contentHeight() - viewHeight));
        bar->setPageStep(viewHeight);
        if (shift != 0)
            bar->setValue(bar->value() + shift);
        if (!changed)
            break;
    }
    // Needed here as well, for a list without a factory, where no pass ran.
    bar->setRange(0, std::max(0, contentHeight() - viewHeight));
    bar->setPageStep(viewHeight);
    // Measuring may have moved the end since the first jump.
    if (keepEnd)
        bar->setValue(bar->maximum());

    const int view = bar->value();
    // Rows are kept further out than they are made: at 1000 in a view 600 high, from -200 to 2800.
    // Scrolling a little back and forth thus does not delete and remake the same widgets.
    const int keepFrom = view - 2 * viewHeight;
    const int keepTo = view + 3 * viewHeight;
    const int left = columnLeft();
    for (auto made = m_made.begin(); made != m_made.end();) {
        const int index = *made;
        Row& row = m_rows[index];
        const int rowTop = top(index);
        // The view is also null when the widget was deleted elsewhere; its entry is dropped here.
        if (!row.view || rowTop + row.height < keepFrom || rowTop > keepTo) {
            release(row);
            made = m_made.erase(made);
            continue;
        }
        // Tops are in content coordinates; taking off the scroll value gives the place in the
        // viewport.
        row.view->setGeometry(left, rowTop - view, width, row.height);
        row.view->show();
        ++made;
    }
    if (m_header) {
        m_header->setGeometry(left, m_column.paddingY - view, width, m_headerHeight);
        m_header->show();
    }
    if (m_footer) {
        // Policies such as Expanding carry this flag, while Preferred and Fixed do not.
        const bool expands = m_footer->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
        const int footerWidth = expands ? width : std::min(width, m_footer->sizeHint().width());
        m_footer->setGeometry(left, footerTop() - view, footerWidth, footerHeight());
        m_footer->show();
    }
    m_laying = false;
}

} // namespace wexa
