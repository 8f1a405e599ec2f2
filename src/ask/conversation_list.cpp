#include "ask/conversation_list.h"

#include "ask/thinking.h"
#include "ask/turn_view.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace wexa {

namespace {

constexpr int kScrollDuration = 220;

QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

ConversationList::ConversationList(Clock& clock, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_clock(clock)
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
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
        [this](int value) { m_atEnd = value >= verticalScrollBar()->maximum(); });
    connect(m_scroll, &QPropertyAnimation::finished, this, [this] {
        // Rows measured on the way may have moved the end.
        verticalScrollBar()->setValue(endTarget());
    });
}

ConversationList::~ConversationList() { m_scroll->stop(); }

int ConversationList::rowWidth() const
{
    return std::max(1, std::min(viewport()->width(), kMaxWidth) - 2 * kPaddingX);
}

int ConversationList::columnLeft() const
{
    return (viewport()->width() - std::min(viewport()->width(), kMaxWidth)) / 2 + kPaddingX;
}

void ConversationList::invalidateFrom(int index) { m_validTops = std::min(m_validTops, index); }

int ConversationList::top(int index)
{
    if (int(m_tops.size()) < int(m_rows.size()))
        m_tops.resize(m_rows.size());
    for (int i = m_validTops; i <= index && i < int(m_rows.size()); ++i) {
        m_tops[i] = i == 0 ? kPaddingY : m_tops[i - 1] + m_rows[i - 1].height + kSpacing;
        m_validTops = i + 1;
    }
    return m_tops[index];
}

int ConversationList::thinkingTop()
{
    if (m_rows.empty())
        return kPaddingY;
    const int last = int(m_rows.size()) - 1;
    return top(last) + m_rows[last].height + kSpacing;
}

int ConversationList::contentHeight()
{
    int bottom = kPaddingY;
    if (m_thinking && m_thinkingRow)
        bottom = thinkingTop() + m_thinkingRow->sizeHint().height();
    else if (!m_rows.empty())
        bottom = top(int(m_rows.size()) - 1) + m_rows.back().height;
    return bottom + kPaddingY;
}

QRect ConversationList::rowRect(int index)
{
    return { columnLeft(), top(index), rowWidth(), m_rows[index].height };
}

void ConversationList::append(const Turn& turn)
{
    Row row { turn, TurnView::lineWidths(turn), 0, -1, nullptr };
    const int width = rowWidth();
    row.height = TurnView::estimateHeight(turn, row.lineWidths, width);
    m_rows.push_back(std::move(row));
    relayout();
}

void ConversationList::setThinking(bool thinking)
{
    if (m_thinking == thinking)
        return;
    m_thinking = thinking;
    if (thinking) {
        m_thinkingRow = new Thinking(m_clock, viewport());
    } else if (m_thinkingRow) {
        m_thinkingRow->hide();
        m_thinkingRow->deleteLater();
        m_thinkingRow = nullptr;
    }
    relayout();
}

TurnView* ConversationList::view(const QUuid& id) const
{
    for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row) {
        if (row->turn.id == id)
            return row->view;
    }
    return nullptr;
}

TurnView* ConversationList::viewAt(int index) const { return m_rows.at(index).view; }

Thinking* ConversationList::thinkingRow() const { return m_thinkingRow; }

int ConversationList::madeRows() const { return int(m_made.size()); }

int ConversationList::endTarget()
{
    const int bottom = m_thinking && m_thinkingRow ? thinkingTop() + m_thinkingRow->sizeHint().height()
        : m_rows.empty()                           ? 0
                                                   : top(int(m_rows.size()) - 1) + m_rows.back().height;
    return std::clamp(bottom - viewport()->height(), 0, verticalScrollBar()->maximum());
}

void ConversationList::scrollToEnd()
{
    if (m_rows.empty())
        return;
    m_scroll->stop();
    m_scroll->setStartValue(verticalScrollBar()->value());
    m_scroll->setEndValue(endTarget());
    m_scroll->start();
}

bool ConversationList::isScrolling() const { return m_scroll->state() == QAbstractAnimation::Running; }

void ConversationList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout(m_atEnd && !isScrolling());
}

void ConversationList::scrollContentsBy(int, int) { relayout(); }

bool ConversationList::viewportEvent(QEvent* event)
{
    // The rows paint themselves; the viewport has nothing of its own.
    if (event->type() == QEvent::Paint)
        return true;
    return QAbstractScrollArea::viewportEvent(event);
}

void ConversationList::relayout(bool keepEnd)
{
    if (m_laying)
        return;
    m_laying = true;
    const int width = rowWidth();
    if (width != m_width) {
        // A new width: every estimate is redone; exact heights come back as
        // rows are made again.
        m_width = width;
        for (Row& row : m_rows) {
            if (row.measuredWidth != width)
                row.height = TurnView::estimateHeight(row.turn, row.lineWidths, width);
        }
        invalidateFrom(0);
    }

    QScrollBar* bar = verticalScrollBar();
    const int viewHeight = viewport()->height();
    // Measure the rows near the view exactly, keeping what is in view still:
    // a row above the view that changes height moves the view with it.
    for (int pass = 0; pass < 4; ++pass) {
        const int view = bar->value();
        const int from = view - viewHeight / 2;
        const int to = view + viewHeight + viewHeight / 2;
        bool changed = false;
        int shift = 0;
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
                row->view = new TurnView(row->turn, viewport());
                m_made.insert(index);
            }
            if (row->measuredWidth != width) {
                const int exact = row->view->heightForWidth(width);
                row->measuredWidth = width;
                if (exact != row->height) {
                    if (rowTop + row->height <= view)
                        shift += exact - row->height;
                    row->height = exact;
                    invalidateFrom(index + 1);
                    changed = true;
                }
            }
        }
        bar->setRange(0, std::max(0, contentHeight() - viewHeight));
        bar->setPageStep(viewHeight);
        if (shift != 0)
            bar->setValue(bar->value() + shift);
        if (!changed)
            break;
    }
    if (keepEnd)
        bar->setValue(bar->maximum());

    const int view = bar->value();
    const int keepFrom = view - 2 * viewHeight;
    const int keepTo = view + 3 * viewHeight;
    const int left = columnLeft();
    for (auto made = m_made.begin(); made != m_made.end();) {
        const int index = *made;
        Row& row = m_rows[index];
        const int rowTop = top(index);
        if (!row.view || rowTop + row.height < keepFrom || rowTop > keepTo) {
            if (row.view) {
                row.view->hide();
                row.view->deleteLater();
                row.view = nullptr;
            }
            made = m_made.erase(made);
            continue;
        }
        row.view->setGeometry(left, rowTop - view, width, row.height);
        row.view->show();
        ++made;
    }
    if (m_thinking && m_thinkingRow) {
        m_thinkingRow->setGeometry(left, thinkingTop() - view,
            std::min(width, m_thinkingRow->sizeHint().width()), m_thinkingRow->sizeHint().height());
        m_thinkingRow->show();
    }
    m_laying = false;
}

} // namespace wexa
