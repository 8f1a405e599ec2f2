/*
 * Shows the lists as cards and carries each change from a card to the models and the service. A
 * load's answer passes through showAnswer into m_lists and one ListItems for each list, and the
 * grid and its cards follow those models. Ticking off and reordering go through an
 * OptimisticChange, while adding an item or a list waits for the service's reply. announce passes
 * the open counts to the bindings, but stays quiet while the view is not visible or an answer is
 * half applied.
 */
#include "records/lists_view.h"

#include "client/lists_client.h"
#include "client/session.h"
#include "core/left_to_finish.h"
#include "records/list_card.h"
#include "records/list_rules.h"
#include "records/new_list_card.h"
#include "ui/failure_text.h"
#include "ui/lazy_card_grid.h"
#include "ui/load_state_view.h"
#include "ui/main_window_bindings.h"
#include "ui/scroll_page.h"
#include "ui/section_message.h"

#include <QLineEdit>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QVBoxLayout>

namespace wexa {

// change is built on model, so model must stay declared before it in the struct. The callbacks
// hold a plain pointer to the view, which owns this object through m_items.
ListsView::ListItems::ListItems(ListsView* view)
    : model([](const WexaItem& item) { return item.id; })
    , change(
          model, [view] { view->load(); }, [view](const QString& text) { view->say(text); })
{
}

ListsView::ListsView(Session& session, MainWindowBindings& bindings, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_bindings(bindings)
    , m_listsChange(
          m_lists, [this] { load(); }, [this](const QString& text) { say(text); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ScrollPage;
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    m_grid = new LazyCardGrid({ .least = 320, .most = 420, .spacing = 16, .rowSpacing = 16 }, content);
    column->addWidget(m_grid);
    column->addStretch(1);
    scroll->setPage(content);
    // The lists and items come as one answer, which is never "empty": the
    // new-list card always shows.
    m_loadState = new LoadStateView(m_loader, scroll, QString(), this);
    layout->addWidget(m_loadState);
    // A failed reload leaves the cards in view and says why until another
    // message takes its place.
    m_loadState->setKeepsContentOnFailure([] { return true; });
    // Speaks only when the failure leaves the cards on screen. The lambda reads m_message, which
    // is made at the end of this constructor, so no load may start before then.
    connect(&m_loader, &ListLoader::stateChanged, this, [this](ListLoader::State state) {
        if (state == ListLoader::State::Failed && m_loadState->shown() == m_loadState->content())
            m_message->stand(m_loader.failure());
    });

    m_newList = new NewListCard(m_grid);
    m_grid->setTrailingCard(m_newList);
    connect(m_newList, &NewListCard::create, this, [this] { createList(); });

    // Each list's card follows the lists' model, in its order.
    m_grid->setCardFactory([this](int row, QWidget* parent) { return makeCard(row, parent); });
    // The cast holds because makeCard is the grid's only factory and returns nothing but a
    // ListCard.
    m_grid->setCardUpdater([this](QWidget* card, int row) {
        static_cast<ListCard*>(card)->setList(m_lists.record(row));
        return true;
    });
    // A list's half-typed item stays when its card is scrolled far away.
    m_grid->setCardKeeper([](QWidget* card) { return static_cast<ListCard*>(card)->hasTypedItem(); });
    // Set after the factory, updater and keeper, so they are in place when the grid first sees
    // rows.
    m_grid->setModel(&m_lists);

    m_message = new SectionMessage(clock, SectionMessage::Look::problem(), kMessageTime, this);
    m_message->setTop(10);
}

// The grid is a child widget, which QWidget's own destructor would delete only after m_items and
// the other members are gone. Taking the model away here lets the cards go first.
ListsView::~ListsView()
{
    // The cards go while the items they show are still here: a card that
    // held the focus passes it on as it goes.
    m_grid->setModel(nullptr);
}

QString ListsView::message() const { return m_message->shown(); }

bool ListsView::isLoaded() const { return m_loader.hasLoaded(); }

ListCard* ListsView::card(const QString& listId) const
{
    return static_cast<ListCard*>(m_grid->card(listId));
}

QList<ListCard*> ListsView::cardsInOrder() const { return m_grid->madeCardWidgets<ListCard>(); }

// Walks m_lists to give the items in the lists' order, since m_items is sorted by id. It uses find
// because itemsOf would make an entry for a list that has none.
QList<WexaItem> ListsView::items() const
{
    QList<WexaItem> items;
    for (int row = 0; row < m_lists.count(); ++row) {
        if (const auto found = m_items.find(m_lists.idAt(row)); found != m_items.end())
            items.append(found->second->model.records());
    }
    return items;
}

void ListsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as when a minimized window is restored.
    // Those do not reload.
    if (!event->spontaneous())
        load();
}

void ListsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_bindings.setViewing(std::nullopt);
}

// The request holds only the session, so it runs without touching the view; the view is used when
// the answer comes back.
void ListsView::load()
{
    m_loader.load([session = &m_session] { return ListsClient(*session).lists(); },
        [this](ListsClient::ListsAndItems answer) { showAnswer(std::move(answer.lists), answer.items); });
}

void ListsView::showAnswer(QList<WexaList> lists, const QList<WexaItem>& items)
{
    lists = ListRules::byOrder(std::move(lists));
    // The assistant is told once, when every list has its items.
    {
        const QScopedValueRollback hold(m_holdAnnounce, true);
        // The items first, so that every card made for a new list finds its own.
        QHash<QString, QList<WexaItem>> open = ListRules::openByList(items);
        // take gives an empty list when nothing is open, which clears what the model held before.
        // Items whose list is not in the answer stay behind in open and are dropped.
        for (const WexaList& list : std::as_const(lists))
            itemsOf(list.id).model.replace(open.take(list.id));
        m_lists.replace(lists);
        // This comes after m_lists.replace because the test reads the new lists, and because a
        // dropped list must leave the grid's model before the items its card shows are freed.
        // erase returns the next entry, as the erased iterator is no longer valid.
        for (auto held = m_items.begin(); held != m_items.end();) {
            if (m_lists.contains(held->first))
                ++held;
            else
                held = m_items.erase(held);
        }
        // makeCard sets this from hasLoaded; setting it again covers the cards made during the
        // replace, whatever hasLoaded gave then.
        for (ListCard* card : cardsInOrder())
            card->setLoaded(true);
    }
    // Must stand after the block, whose end puts m_holdAnnounce back; while it is true, announce
    // returns at once.
    announce();
}

// Finds the list's entry or makes it on first use. The object keeps its address until showAnswer
// erases it, and the cards rely on that, since they are given its model.
ListsView::ListItems& ListsView::itemsOf(const QString& listId)
{
    std::unique_ptr<ListItems>& held = m_items[listId];
    if (!held) {
        held = std::make_unique<ListItems>(this);
        // Only these two change a count; a new order leaves the announced text the same.
        for (const auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
            connect(&held->model, signal, this, &ListsView::announce);
    }
    return *held;
}

// Ticking off removes the item, since the models hold open items only. listKey leads back to the
// model it was sorted into. The request copies the id, so it does not depend on item staying
// alive.
void ListsView::complete(const WexaItem& item)
{
    ListItems& items = itemsOf(ListRules::listKey(item));
    items.change.remove(item.id, [session = &m_session, id = item.id] {
        return withFailureText(
            ListsClient(*session).completeItem(id), QStringLiteral("Couldn't tick that off."));
    });
}

void ListsView::add(QString listId) { m_scope.start(addTask(listId)); }

// listId is taken by value because the coroutine goes on after add has returned. The card is used
// only before the wait, as it may be gone by the time the reply comes.
ScopedTask ListsView::addTask(QString listId)
{
    ListCard* card = this->card(listId);
    if (!card)
        co_return;
    const QString title = card->draftField()->text().trimmed();
    if (title.isEmpty())
        co_return;
    const QString typedAmount = card->amountField() ? card->amountField()->text() : QString();
    const ListRules::AmountReading amount = ListRules::readAmount(typedAmount);
    // Refused before the fields are cleared, so the typed text stays to be corrected.
    if (!amount.readable) {
        say(QStringLiteral("That amount isn't clear. Write it like 1,250.50."));
        co_return;
    }
    // Cleared before the wait, so that a next item typed meanwhile is not wiped when the reply
    // comes.
    card->draftField()->clear();
    if (card->amountField())
        card->amountField()->clear();

    auto adding = leftToFinish([&] { return ListsClient(m_session).addItem(listId, title, amount.amount); });
    const auto reply = co_await std::move(adding);
    // The returned item decides which list it joins. A reply without an item, or with a done one,
    // gives nothing to append, so the lists are loaded again.
    if (!reply) {
        say(QStringLiteral("Couldn't add that."));
    } else if (const std::optional<WexaItem>& item = reply.value(); item && !item->done) {
        itemsOf(ListRules::listKey(*item)).model.append(*item);
    } else {
        load();
    }
}

// The model holds just this list's open items, so a place in the new order is also a row. A
// dragged to C in A, B, C gives B, A, C and row 1, while the service gets the whole order.
void ListsView::move(const QString& dragged, const QString& target, const QString& listId)
{
    ListItems& items = itemsOf(listId);
    const std::optional<ListRules::ItemMove> moved
        = ListRules::moveItem(items.model.records(), dragged, target, listId);
    if (!moved)
        return;
    items.change.reorder(
        dragged, int(moved->order.indexOf(dragged)), [session = &m_session, order = moved->order] {
            return withFailureText(
                ListsClient(*session).reorderItems(order), QStringLiteral("Couldn't save that order."));
        });
}

// The dragged list goes directly above target. The service is sent every list id, the model change
// only the dragged list's new place.
void ListsView::moveList(const QString& dragged, const QString& target)
{
    const std::optional<QList<WexaList>> moved = ListRules::moveList(m_lists.records(), dragged, target);
    if (!moved)
        return;
    QStringList order;
    for (const WexaList& list : *moved)
        order.append(list.id);
    m_listsChange.reorder(dragged, int(order.indexOf(dragged)), [session = &m_session, order] {
        return withFailureText(
            ListsClient(*session).reorderLists(order), QStringLiteral("Couldn't save that order."));
    });
}

void ListsView::createList() { m_scope.start(createListTask()); }

// An empty name just closes the form. Otherwise the name is copied before the field is cleared,
// and success reloads, so the new list appears as the service returns it.
ScopedTask ListsView::createListTask()
{
    const QString name = m_newList->nameField()->text().trimmed();
    if (name.isEmpty()) {
        m_newList->setCreating(false);
        co_return;
    }
    m_newList->nameField()->clear();
    m_newList->setCreating(false);
    auto creating = leftToFinish([&] { return ListsClient(m_session).newList(name); });
    const auto reply = co_await std::move(creating);
    if (reply)
        load();
    else
        say(QStringLiteral("Couldn't create that list."));
}

ListCard* ListsView::makeCard(int row, QWidget* parent)
{
    const WexaList& list = m_lists.record(row);
    auto* card = new ListCard(list, itemsOf(list.id).model, parent);
    card->setLoaded(m_loader.hasLoaded());
    // Copied because list refers into m_lists, which may change before these signals arrive. For a
    // list move, this card's list is the target and the signal brings the dragged one.
    const QString id = list.id;
    connect(card, &ListCard::complete, this, [this](const WexaItem& item) { complete(item); });
    connect(card, &ListCard::add, this, [this, id] { add(id); });
    connect(card, &ListCard::moveItem, this,
        [this, id](const QString& dragged, const QString& target) { move(dragged, target, id); });
    connect(card, &ListCard::moveList, this, [this, id](const QString& dragged) { moveList(dragged, id); });
    return card;
}

void ListsView::announce()
{
    // A change that arrives after hideEvent has cleared the viewing must not set it again.
    if (!isVisible() || m_holdAnnounce)
        return;
    // Each list's model holds its open items: counting them reads no item.
    m_bindings.setViewing(ListRules::viewingFromCounts(m_lists.records(), [this](const QString& listId) {
        const auto found = m_items.find(listId);
        return found == m_items.end() ? qsizetype(0) : qsizetype(found->second->model.count());
    }));
}

void ListsView::say(const QString& text) { m_message->say(text); }

} // namespace wexa
