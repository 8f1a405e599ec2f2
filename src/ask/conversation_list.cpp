/*
 * Feeds a lazily built column of rows from a keyed model. Each turn is stored with line widths
 * measured once, on append, so its height can be estimated without building its row. The thinking
 * row is the base list's footer and not a record, so it never shifts the turns' indexes.
 */
#include "ask/conversation_list.h"

#include "ask/link_card.h"
#include "ask/thinking.h"
#include "ask/turn_looks.h"
#include "ui/turn_view.h"

namespace wexa {

ConversationList::ConversationList(Clock& clock, UrlOpener& opener, QWidget* parent)
    : LazyRowList(parent)
    , m_clock(clock)
    , m_look(askTurnLook(opener))
    , m_turns([](const TurnRow& row) { return row.turn.id.toString(); })
{
    // The Ask section has no dock.
    setColumn({ kMaxWidth, kPaddingX, kPaddingY, kSpacing, true, 0 });
    setRowFactory(
        [this](int row, QWidget* parent) { return new TurnView(m_turns.record(row).turn, m_look, parent); });
    setHeightEstimate([this](int row, int width) {
        const TurnRow& turn = m_turns.record(row);
        return TurnView::estimateHeight(turn.turn, m_look, turn.lineWidths, width, LinkCard::kHeight);
    });
    // Comes after the factory and the estimate, so both are in place when the list first asks for
    // rows.
    setModel(&m_turns);
}

// Members are destroyed before the base class, so the list must let go of m_turns while it still
// exists.
ConversationList::~ConversationList() { setModel(nullptr); }

void ConversationList::append(const Turn& turn)
{
    m_turns.append({ turn, TurnView::lineWidths(turn, m_look) });
}

void ConversationList::setThinking(bool thinking)
{
    if (m_thinking == thinking)
        return;
    m_thinking = thinking;
    setFooter(thinking ? new Thinking(m_clock, viewport()) : nullptr);
}

TurnView* ConversationList::view(const QUuid& id) const
{
    // The cast holds because the row factory makes nothing but TurnView; a row not made stays
    // null.
    return static_cast<TurnView*>(rowWidget(id.toString()));
}

TurnView* ConversationList::viewAt(int index) const { return static_cast<TurnView*>(rowWidgetAt(index)); }

Thinking* ConversationList::thinkingRow() const { return static_cast<Thinking*>(footer()); }

} // namespace wexa
