/*
 * Answers the lists endpoints from one shared State in memory. Each route handler takes the
 * State's mutex, hands the request's JSON to a State method and sends back the reply it gives; the
 * public methods reach the same State directly, so a test and a client see one another's changes.
 * Lists are sorted by the "order" number they carry, while items are ordered by their place in the
 * stored list. Made ids come from two counters, which are saved and loaded along with the data.
 */
#include "fake_lists_service.h"

#include "fake_state_json.h"

#include <QDate>

#include <algorithm>
#include <mutex>

namespace wexa::fake {

namespace {

// Every caller here refuses before it changes anything, so a refused request leaves the lists and
// items as they were.
FakeReply refuse(int status, const QString& message)
{
    return FakeReply::json(status, QJsonObject { { QStringLiteral("error"), message } });
}

// For changes that hand no object back; the two creating routes answer 201 with the new object
// instead.
FakeReply accepted() { return FakeReply::json(200, QJsonObject { { QStringLiteral("ok"), true } }); }

// A missing key and a value that isn't text both give an empty string, so callers can't tell these
// from an empty text.
QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1StringView(key)).toString();
}

// The texts of a JSON array of texts; nothing when anything else is in it.
std::optional<QStringList> texts(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    // An empty array gives an empty list, not nothing: a reorder that names no ids is accepted and
    // leaves the sequence unchanged.
    QStringList list;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

} // namespace

struct FakeListsService::State {
    // Taken once by each route handler and public method that touches the data. State's own
    // methods don't take it: the mutex isn't recursive, so locking again below a caller that holds
    // it would hang or worse.
    mutable std::mutex mutex;
    // In the order they were made or loaded. Reordering changes only their "order" numbers, so
    // read them through listsInOrder() when the sequence matters.
    QList<QJsonObject> lists;
    // The place in here is the item's order; reorderItems() moves the objects themselves.
    QList<QJsonObject> items;
    // The counters outlive clear(), so an id made before it isn't handed out again after it.
    int nextList = 1;
    int nextItem = 1;

    // Callers hold the mutex.
    QJsonObject* find(QList<QJsonObject>& in, const QString& id)
    {
        // Goes by reference so that the pointer leads to the stored object and not to a copy. It
        // is good only until that list is next appended to, cleared or replaced. If two objects
        // share an id, the first is found.
        for (QJsonObject& object : in) {
            if (text(object, "id") == id)
                return &object;
        }
        return nullptr;
    }

    // Sorts a copy, so callers may change the stored lists while they walk the result. The sort is
    // stable: lists with equal numbers, or with none (read as 0), keep their stored sequence.
    QList<QJsonObject> listsInOrder() const
    {
        QList<QJsonObject> sorted = lists;
        std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value(QStringLiteral("order")).toInt() < b.value(QStringLiteral("order")).toInt();
        });
        return sorted;
    }

    // Puts the list last by giving it one more than the highest "order" in use: with 0, 1 and 4
    // taken it gets 5, and the very first gets 0. An id passed in uses up no number, so after two
    // lists with their own ids the next made one is still "li-1".
    QJsonObject newList(const QString& name, const QString& kind, bool system, const QString& id = {})
    {
        int order = 0;
        for (const QJsonObject& list : lists)
            order = std::max(order, list.value(QStringLiteral("order")).toInt() + 1);
        const QJsonObject list { { QStringLiteral("id"),
                                     id.isEmpty() ? QStringLiteral("li-%1").arg(nextList++) : id },
            { QStringLiteral("name"), name }, { QStringLiteral("kind"), kind },
            { QStringLiteral("system"), system }, { QStringLiteral("order"), order } };
        lists.append(list);
        return list;
    }

    QJsonObject newItem(QJsonObject item)
    {
        // Replaces any "id" the caller put in, whereas "done" is filled in only when absent.
        item.insert(QStringLiteral("id"), QStringLiteral("it-%1").arg(nextItem++));
        if (!item.contains(QStringLiteral("done")))
            item.insert(QStringLiteral("done"), false);
        items.append(item);
        return item;
    }

    FakeReply add(const QJsonObject& body)
    {
        QJsonObject* list = find(lists, text(body, "listId"));
        if (!list)
            return refuse(404, QStringLiteral("That list is gone."));
        const QString title = text(body, "title");
        // Trimming serves only this check; the title is stored with its spaces.
        if (title.trimmed().isEmpty())
            return refuse(400, QStringLiteral("Write something first."));
        const bool bills = text(*list, "kind") == QLatin1String("bills");
        QJsonObject item { { QStringLiteral("listId"), text(*list, "id") },
            { QStringLiteral("type"), bills ? QStringLiteral("bill") : QStringLiteral("todo") },
            { QStringLiteral("title"), title } };
        // An amount counts only as text, such as "1850.00". A JSON number is passed over and the
        // item is added without amount or currency.
        if (body.value(QStringLiteral("amount")).isString()) {
            item.insert(QStringLiteral("amount"), body.value(QStringLiteral("amount")));
            item.insert(QStringLiteral("currency"), QStringLiteral("ZAR"));
        }
        return FakeReply::json(201, QJsonObject { { QStringLiteral("item"), newItem(item) } });
    }

    FakeReply complete(const QJsonObject& body)
    {
        QJsonObject* item = find(items, text(body, "id"));
        if (!item)
            return refuse(404, QStringLiteral("That item is gone."));
        // Insists on a real true or false, since toBool() would read a missing value as false and
        // untick the item.
        if (!body.value(QStringLiteral("done")).isBool())
            return refuse(400, QStringLiteral("Done or not?"));
        item->insert(QStringLiteral("done"), body.value(QStringLiteral("done")));
        return accepted();
    }

    // The named items take the places they held among the others, in the new order.
    FakeReply reorderItems(const QJsonObject& body)
    {
        // With items a, b, c, d and the order [d, b], the places found are 3 and 1; sorted to 1
        // and 3 they receive d and b, giving a, d, c, b.
        const std::optional<QStringList> order = texts(body.value(QStringLiteral("order")));
        if (!order)
            return refuse(400, QStringLiteral("Send the new order."));
        QList<qsizetype> places;
        QList<QJsonObject> moved;
        for (const QString& id : *order) {
            const auto at = std::find_if(
                items.begin(), items.end(), [&](const QJsonObject& item) { return text(item, "id") == id; });
            // A repeated id is refused too: its place would be listed twice, and a later write
            // could replace another moved item.
            if (at == items.end() || places.contains(at - items.begin()))
                return refuse(400, QStringLiteral("That order names an item I don't have."));
            places.append(at - items.begin());
            // Copied before anything is written back, because the places written to are the ones
            // the moved items came from.
            moved.append(*at);
        }
        std::sort(places.begin(), places.end());
        for (qsizetype i = 0; i < places.size(); ++i)
            items[places[i]] = moved[i];
        return accepted();
    }

    // The named lists come first, in the new order; the others follow as they were.
    FakeReply reorderLists(const QJsonObject& body)
    {
        const std::optional<QStringList> order = texts(body.value(QStringLiteral("order")));
        if (!order)
            return refuse(400, QStringLiteral("Send the new order."));
        // All ids are checked before the first number changes, so a refusal can't leave half an
        // order behind.
        for (const QString& id : *order) {
            if (!find(lists, id))
                return refuse(400, QStringLiteral("That order names a list I don't have."));
        }
        int position = 0;
        // A list named twice ends up with its later position. The gap this leaves is harmless, as
        // the numbers are only compared.
        for (const QString& id : *order)
            find(lists, id)->insert(QStringLiteral("order"), position++);
        // With a, b, c at 0, 1, 2 and the order [c], c has just become 0; a and b then follow as 1
        // and 2. The loop walks a sorted copy, so the new numbers don't disturb it.
        for (const QJsonObject& list : listsInOrder()) {
            if (!order->contains(text(list, "id")))
                find(lists, text(list, "id"))->insert(QStringLiteral("order"), position++);
        }
        return accepted();
    }
};

FakeListsService::FakeListsService(FakeServer& server)
    : m_state(std::make_shared<State>())
{
    // The handlers hold the State by shared pointer and not through this object, so they stay
    // valid even if the service is destroyed before the server.
    const auto state = m_state;
    // Lists and items are read under one lock, so the answer never mixes two moments.
    server.route("GET", QStringLiteral("/api/lists"), [state](const FakeRequest&) {
        std::lock_guard lock(state->mutex);
        QJsonArray lists;
        for (const QJsonObject& list : state->listsInOrder())
            lists.append(list);
        QJsonArray items;
        for (const QJsonObject& item : state->items)
            items.append(item);
        return FakeReply::json(
            200, QJsonObject { { QStringLiteral("lists"), lists }, { QStringLiteral("items"), items } });
    });
    // Unlike an item's title, the name is stored trimmed. A client can make only "custom" lists
    // that aren't system ones.
    server.route("POST", QStringLiteral("/api/lists"), [state](const FakeRequest& request) {
        const QString name = request.json().value(QStringLiteral("name")).toString().trimmed();
        if (name.isEmpty())
            return refuse(400, QStringLiteral("Name the list."));
        std::lock_guard lock(state->mutex);
        return FakeReply::json(201,
            QJsonObject {
                { QStringLiteral("list"), state->newList(name, QStringLiteral("custom"), false) } });
    });
    server.route("POST", QStringLiteral("/api/lists/item"), [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->add(request.json());
    });
    server.route("PATCH", QStringLiteral("/api/lists/item"), [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->complete(request.json());
    });
    server.route("POST", QStringLiteral("/api/lists/item/reorder"), [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->reorderItems(request.json());
    });
    server.route("POST", QStringLiteral("/api/lists/reorder"), [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->reorderLists(request.json());
    });
}

// Takes the mutex itself, as addItem() does, so neither may be called with it held.
QString FakeListsService::addList(const QString& name, const QString& kind, bool system, const QString& id)
{
    std::lock_guard lock(m_state->mutex);
    return text(m_state->newList(name, kind, system, id), "id");
}

QString FakeListsService::addItem(QJsonObject item)
{
    std::lock_guard lock(m_state->mutex);
    return text(m_state->newItem(std::move(item)), "id");
}

void FakeListsService::clear()
{
    std::lock_guard lock(m_state->mutex);
    m_state->lists.clear();
    m_state->items.clear();
}

QJsonArray FakeListsService::lists() const
{
    std::lock_guard lock(m_state->mutex);
    QJsonArray list;
    for (const QJsonObject& object : m_state->listsInOrder())
        list.append(object);
    return list;
}

QJsonArray FakeListsService::items() const
{
    std::lock_guard lock(m_state->mutex);
    QJsonArray list;
    for (const QJsonObject& object : m_state->items)
        list.append(object);
    return list;
}

// Adds to what is there and takes no lock of its own, since addList() and addItem() each do.
void FakeListsService::seedDemo()
{
    // The two lists the service keeps itself go by the ids items without a list fall under.
    const QString todo
        = addList(QStringLiteral("To do"), QStringLiteral("todo"), true, QStringLiteral("todo"));
    const QString bills
        = addList(QStringLiteral("Bills"), QStringLiteral("bills"), true, QStringLiteral("bills"));
    const QString groceries = addList(QStringLiteral("Groceries"), QStringLiteral("custom"));
    // Counted from today, so the bill at -2 is overdue and the one at 3 still ahead on whatever
    // day this runs.
    const auto due = [](int days) { return QDate::currentDate().addDays(days).toString(Qt::ISODate); };
    const auto todoItem = [&](const QString& list, const QString& title, bool done = false) {
        addItem({ { QStringLiteral("listId"), list }, { QStringLiteral("type"), QStringLiteral("todo") },
            { QStringLiteral("title"), title }, { QStringLiteral("done"), done } });
    };
    const auto bill = [&](const QString& title, const QString& amount, const QString& currency, int days) {
        addItem({ { QStringLiteral("listId"), bills }, { QStringLiteral("type"), QStringLiteral("bill") },
            { QStringLiteral("title"), title }, { QStringLiteral("amount"), amount },
            { QStringLiteral("currency"), currency }, { QStringLiteral("due"), due(days) } });
    };
    todoItem(todo, QStringLiteral("Reply to Thandi about Thursday"));
    todoItem(todo, QStringLiteral("Book the car in for its service"));
    todoItem(todo, QStringLiteral("Renew the lease"), true);
    bill(QStringLiteral("Cape Plumbing INV-2291"), QStringLiteral("1850.00"), QStringLiteral("ZAR"), 3);
    bill(QStringLiteral("Municipal rates"), QStringLiteral("2310.45"), QStringLiteral("ZAR"), -2);
    bill(QStringLiteral("Cloud storage"), QStringLiteral("9.99"), QStringLiteral("USD"), 12);
    todoItem(groceries, QStringLiteral("Coffee beans"));
    todoItem(groceries, QStringLiteral("Lemons"));
    // Filed by the assistant without a list: it counts under To do.
    addItem({ { QStringLiteral("type"), QStringLiteral("todo") },
        { QStringLiteral("title"), QStringLiteral("Send the signed lease back") } });
}

// The counters go along so that ids made after a reload don't repeat those of saved objects.
QJsonObject FakeListsService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    return QJsonObject { { QStringLiteral("lists"), state_json::array(m_state->lists) },
        { QStringLiteral("items"), state_json::array(m_state->items) },
        { QStringLiteral("nextList"), m_state->nextList },
        { QStringLiteral("nextItem"), m_state->nextItem } };
}

void FakeListsService::loadState(const QJsonObject& state)
{
    std::lock_guard lock(m_state->mutex);
    m_state->lists = state_json::objects(state.value(QStringLiteral("lists")));
    m_state->items = state_json::objects(state.value(QStringLiteral("items")));
    // A missing or unreadable counter reads as 0 and is raised to 1, the first number in use.
    m_state->nextList = std::max(1, state.value(QStringLiteral("nextList")).toInt());
    m_state->nextItem = std::max(1, state.value(QStringLiteral("nextItem")).toInt());
}

} // namespace wexa::fake
