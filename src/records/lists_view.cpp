#include "records/lists_view.h"

#include "client/lists_client.h"
#include "client/session.h"
#include "records/card_grid_layout.h"
#include "records/list_card.h"
#include "records/list_rules.h"
#include "records/load_failure.h"
#include "records/new_list_card.h"
#include "records/section_message.h"
#include "ui/main_window_bindings.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace wexa {

ListsView::ListsView(Session& session, MainWindowBindings& bindings, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_bindings(bindings)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll);

    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    m_failure = new LoadFailure(content);
    m_failure->hide();
    connect(m_failure, &LoadFailure::retry, this, [this] { load(); });
    column->addWidget(m_failure);
    m_grid = new QWidget(content);
    m_gridLayout = new CardGridLayout(320, 420, 16, m_grid);
    column->addWidget(m_grid);
    column->addStretch(1);
    scroll->setWidget(content);

    m_newList = new NewListCard(m_grid);
    m_gridLayout->addWidget(m_newList);
    connect(m_newList, &NewListCard::create, this, [this] { createList(); });

    m_message = new SectionMessage(clock, kMessageTime, 10, this);
}

QString ListsView::message() const { return m_message->shown(); }

QList<ListCard*> ListsView::cardsInOrder() const
{
    QList<ListCard*> cards;
    for (const WexaList& list : m_lists)
        cards.append(m_cards.value(list.id));
    return cards;
}

void ListsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        load();
}

void ListsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_bindings.setViewing(std::nullopt);
}

QCoro::Task<> ListsView::load()
{
    const QPointer<ListsView> self(this);
    const quint64 generation = ++m_loadGeneration;
    const auto reply = co_await ListsClient(m_session).lists();
    if (!self || generation != self->m_loadGeneration)
        co_return;
    if (reply) {
        self->m_loaded = true;
        self->m_failure->hide();
        self->setLists(ListRules::byOrder(reply->lists));
        self->setItems(reply->items);
    } else if (!self->m_loaded) {
        self->m_failure->setText(reply.error().text());
        self->m_failure->show();
    } else {
        self->m_message->stand(reply.error().text());
    }
    self->m_grid->setVisible(!self->m_failure->isVisible());
    self->announce();
}

QCoro::Task<> ListsView::complete(WexaItem item)
{
    const QPointer<ListsView> self(this);
    const auto at = std::find_if(
        m_items.begin(), m_items.end(), [&item](const WexaItem& other) { return other.id == item.id; });
    const qsizetype index = at - m_items.begin();
    const std::optional<QString> next
        = index + 1 < m_items.size() ? std::optional<QString>(m_items.at(index + 1).id) : std::nullopt;
    QList<WexaItem> remaining = m_items;
    remaining.removeIf([&item](const WexaItem& other) { return other.id == item.id; });
    const WexaItem removed = at != m_items.end() ? *at : item;
    setItems(std::move(remaining));

    const auto reply = co_await ListsClient(m_session).completeItem(item.id);
    if (!self || reply)
        co_return;
    // Put back only this item, before the item that followed it when that is still there.
    QList<WexaItem> items = self->m_items;
    const bool present = std::any_of(
        items.begin(), items.end(), [&removed](const WexaItem& other) { return other.id == removed.id; });
    if (!present) {
        const auto before = next ? std::find_if(items.begin(), items.end(),
                                [&next](const WexaItem& other) { return other.id == *next; })
                                 : items.end();
        const qsizetype place
            = before != items.end() ? before - items.begin() : std::min(index, items.size());
        items.insert(place, removed);
        self->setItems(std::move(items));
    }
    self->say(QStringLiteral("Couldn't tick that off."));
}

QCoro::Task<> ListsView::add(QString listId)
{
    const QPointer<ListsView> self(this);
    ListCard* card = m_cards.value(listId);
    if (!card)
        co_return;
    const QString title = card->draftField()->text().trimmed();
    if (title.isEmpty())
        co_return;
    const QString typedAmount = card->amountField() ? card->amountField()->text() : QString();
    const ListRules::AmountReading amount = ListRules::readAmount(typedAmount);
    if (!amount.readable) {
        say(QStringLiteral("That amount isn't a number."));
        co_return;
    }
    card->draftField()->clear();
    if (card->amountField())
        card->amountField()->clear();

    const auto reply = co_await ListsClient(m_session).addItem(listId, title, amount.amount);
    if (!self)
        co_return;
    if (!reply) {
        self->say(QStringLiteral("Couldn't add that."));
    } else if (reply.value()) {
        QList<WexaItem> items = self->m_items;
        items.append(*reply.value());
        self->setItems(std::move(items));
    } else {
        co_await self->load();
    }
}

QCoro::Task<> ListsView::move(QString dragged, QString target, QString listId)
{
    const QPointer<ListsView> self(this);
    std::optional<ListRules::ItemMove> moved = ListRules::moveItem(m_items, dragged, target, listId);
    if (!moved)
        co_return;
    const QList<WexaItem> before = m_items;
    const QList<WexaItem> after = moved->items;
    setItems(moved->items);
    const auto reply = co_await ListsClient(m_session).reorderItems(moved->order);
    if (!self || reply)
        co_return;
    self->say(QStringLiteral("Couldn't save that order."));
    // Only when nothing changed since can the earlier order come back as it was.
    if (self->m_items == after)
        self->setItems(before);
    else
        co_await self->load();
}

QCoro::Task<> ListsView::moveList(QString dragged, QString target)
{
    const QPointer<ListsView> self(this);
    std::optional<QList<WexaList>> moved = ListRules::moveList(m_lists, dragged, target);
    if (!moved)
        co_return;
    const QList<WexaList> before = m_lists;
    const QList<WexaList> after = *moved;
    setLists(*moved);
    QStringList order;
    for (const WexaList& list : after)
        order.append(list.id);
    const auto reply = co_await ListsClient(m_session).reorderLists(order);
    if (!self || reply)
        co_return;
    self->say(QStringLiteral("Couldn't save that order."));
    if (self->m_lists == after)
        self->setLists(before);
    else
        co_await self->load();
}

QCoro::Task<> ListsView::createList()
{
    const QPointer<ListsView> self(this);
    const QString name = m_newList->nameField()->text().trimmed();
    if (name.isEmpty()) {
        m_newList->setCreating(false);
        co_return;
    }
    m_newList->nameField()->clear();
    m_newList->setCreating(false);
    const auto reply = co_await ListsClient(m_session).newList(name);
    if (!self)
        co_return;
    if (reply)
        co_await self->load();
    else
        self->say(QStringLiteral("Couldn't create that list."));
}

void ListsView::setLists(QList<WexaList> lists)
{
    m_lists = std::move(lists);
    QMap<QString, ListCard*> cards;
    for (const WexaList& list : m_lists) {
        ListCard* card = m_cards.take(list.id);
        if (!card) {
            card = new ListCard(list, m_grid);
            const QString id = list.id;
            connect(card, &ListCard::complete, this, [this](const WexaItem& item) { complete(item); });
            connect(card, &ListCard::add, this, [this, id] { add(id); });
            connect(card, &ListCard::moveItem, this,
                [this, id](const QString& dragged, const QString& target) { move(dragged, target, id); });
            connect(card, &ListCard::moveList, this,
                [this, id](const QString& dragged) { moveList(dragged, id); });
        } else {
            card->setList(list);
        }
        cards.insert(list.id, card);
    }
    for (ListCard* gone : std::as_const(m_cards)) {
        gone->hide();
        gone->deleteLater();
    }
    m_cards = cards;
    while (m_gridLayout->count() > 0)
        delete m_gridLayout->takeAt(0);
    for (ListCard* card : cardsInOrder()) {
        m_gridLayout->addWidget(card);
        card->show();
    }
    m_gridLayout->addWidget(m_newList);
    refreshCards();
}

void ListsView::setItems(QList<WexaItem> items)
{
    const bool changed = items != m_items;
    m_items = std::move(items);
    refreshCards();
    if (changed)
        announce();
}

void ListsView::refreshCards()
{
    for (const WexaList& list : std::as_const(m_lists))
        m_cards.value(list.id)->setItems(ListRules::openIn(m_items, list.id), m_loaded);
    m_gridLayout->invalidate();
}

void ListsView::announce()
{
    if (isVisible())
        m_bindings.setViewing(ListRules::viewing(m_lists, m_items));
}

void ListsView::say(const QString& text) { m_message->say(text); }

} // namespace wexa
