#pragma once

#include "client/turn.h"
#include "core/keyed_list_model.h"
#include "ui/lazy_row_list.h"
#include "ui/turn_look.h"

namespace wexa {

class Clock;
class Thinking;
class TurnView;
class UrlOpener;

// The Ask section's conversation: its turns in a column at most 780 wide,
// centred, 18 apart, then the thinking row while a question is pending.
// A lazy row list: a turn's row is made only when it comes near the view and
// kept by the turn's id while it stays near. The height of a row not yet made
// is estimated from its line widths.
class ConversationList : public LazyRowList {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 780;
    static constexpr int kPaddingX = 26;
    static constexpr int kPaddingY = 24;
    static constexpr int kSpacing = 18;

    // opener: what the turns' link cards open their addresses with.
    ConversationList(Clock& clock, UrlOpener& opener, QWidget* parent = nullptr);
    ~ConversationList() override;

    void append(const Turn& turn);
    void setThinking(bool thinking);
    bool isThinking() const { return m_thinking; }

    // The row of a turn when it is made (nothing while it is far from view).
    TurnView* view(const QUuid& id) const;
    TurnView* viewAt(int index) const;
    Thinking* thinkingRow() const;
    const TurnLook& turnLook() const { return m_look; }

private:
    struct TurnRow {
        Turn turn;
        QList<qreal> lineWidths; // what the estimates are made from
    };

    Clock& m_clock;
    TurnLook m_look;
    KeyedListModel<TurnRow> m_turns;
    bool m_thinking = false;
};

} // namespace wexa
