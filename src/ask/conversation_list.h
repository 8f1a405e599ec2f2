#pragma once

#include "client/turn.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <set>
#include <vector>

class QPropertyAnimation;

namespace wexa {

class Clock;
class Thinking;
class TurnView;

// The Ask section's conversation: its turns in a column at most 780 wide,
// centred, 18 apart, then the thinking row while a question is pending.
// Rows are made only when they come near the viewport and kept, by the
// turn's identity, while they stay near it; rows further away are released.
// The height of a row not yet made is estimated from its line widths and
// replaced by the exact one once it is made, keeping the rows in view still.
class ConversationList : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 780;
    static constexpr int kPaddingX = 26;
    static constexpr int kPaddingY = 24;
    static constexpr int kSpacing = 18;

    explicit ConversationList(Clock& clock, QWidget* parent = nullptr);
    ~ConversationList() override;

    void append(const Turn& turn);
    void setThinking(bool thinking);
    bool isThinking() const { return m_thinking; }
    int count() const { return int(m_rows.size()); }

    // The row of a turn when it is made (nothing while it is far from view).
    TurnView* view(const QUuid& id) const;
    TurnView* viewAt(int index) const;
    Thinking* thinkingRow() const;
    int madeRows() const;
    // A row's place in the column, in content coordinates.
    QRect rowRect(int index);

    // Scrolls, over 0.22 seconds, until the thinking row (or else the last
    // turn) has its bottom at the bottom of the view.
    void scrollToEnd();
    bool isScrolling() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Row {
        Turn turn;
        QList<qreal> lineWidths;
        int height = 0;
        int measuredWidth = -1; // the width height was measured exactly for
        QPointer<TurnView> view;
    };

    int rowWidth() const;
    int columnLeft() const;
    int top(int index);
    int thinkingTop();
    int contentHeight();
    int endTarget();
    void invalidateFrom(int index);
    // Makes, measures, places and releases rows for the current scroll
    // position; keepEnd holds the end in view (after a resize at the end).
    void relayout(bool keepEnd = false);

    Clock& m_clock;
    std::vector<Row> m_rows;
    std::set<int> m_made; // the rows that have a view
    std::vector<int> m_tops; // valid for the first m_validTops rows
    int m_validTops = 0;
    int m_width = -1; // the row width the estimates were made for
    bool m_thinking = false;
    bool m_laying = false;
    bool m_atEnd = true; // keep the end in view when sizes change
    QPointer<Thinking> m_thinkingRow;
    QPropertyAnimation* m_scroll;
};

} // namespace wexa
