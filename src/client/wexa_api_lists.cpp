// WexaAPI: the user's lists and their items.

#include "client/wexa_api.h"

#include "client/json_decode.h"
#include "client/lossy.h"

namespace wexa {

// One reply carries the lists and the items of all of them, and it is decoded twice, once for each
// key.
WexaAPI::Outcome<WexaAPI::ListsAndItems> WexaAPI::lists()
{
    const QPointer<Session> session = m_session;
    const auto reply = co_await get(session, QStringLiteral("/api/lists"), {});
    if (!reply)
        co_return fail(reply.error());
    const auto lists = decodeEnvelope<Lossy<WexaList>>(reply->body, "lists");
    const auto items = decodeEnvelope<Lossy<WexaItem>>(reply->body, "items");
    // Lists and items stand or fall together: if either can't be decoded, both come back empty.
    // That is still a success, not an error.
    if (!lists || !items)
        co_return ListsAndItems {};
    co_return ListsAndItems { lists->values, items->values };
}

WexaAPI::Outcome<std::optional<WexaItem>> WexaAPI::addItem(
    QString listId, QString title, std::optional<QString> amount)
{
    const QPointer<Session> session = m_session;
    QJsonObject body { { QStringLiteral("listId"), listId }, { QStringLiteral("title"), title } };
    // A missing amount and an empty one are treated alike: the key is left out. "2 kg" is sent as
    // given.
    if (amount && !amount->isEmpty())
        body.insert(QStringLiteral("amount"), *amount);
    const auto reply = co_await send(session, QStringLiteral("/api/lists/item"), body, "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return decodeEnvelope<WexaItem>(reply->body, "item");
}

// Sends "done" as true only; the item is found by its id, without its list.
WexaAPI::Outcome<void> WexaAPI::completeItem(QString id)
{
    const QPointer<Session> session = m_session;
    const QJsonObject body { { QStringLiteral("id"), id }, { QStringLiteral("done"), true } };
    const auto reply = co_await send(session, QStringLiteral("/api/lists/item"), body, "PATCH");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

// The position in the array is the new order: ids b, a are sent as {"order": ["b", "a"]}. The ids
// are passed on unchecked, duplicates included.
WexaAPI::Outcome<void> WexaAPI::reorderItems(QStringList ids)
{
    const QPointer<Session> session = m_session;
    const QJsonObject body { { QStringLiteral("order"), QJsonArray::fromStringList(ids) } };
    const auto reply = co_await send(session, QStringLiteral("/api/lists/item/reorder"), body, "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

// The body has the same shape as in reorderItems(), and only the path differs. These must be list
// ids; the compiler can't tell them from item ids.
WexaAPI::Outcome<void> WexaAPI::reorderLists(QStringList ids)
{
    const QPointer<Session> session = m_session;
    const QJsonObject body { { QStringLiteral("order"), QJsonArray::fromStringList(ids) } };
    const auto reply = co_await send(session, QStringLiteral("/api/lists/reorder"), body, "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

// The reply's body is dropped, so a caller that needs the new list's id has to read lists() again.
WexaAPI::Outcome<void> WexaAPI::newList(QString name)
{
    const QPointer<Session> session = m_session;
    const QJsonObject body { { QStringLiteral("name"), name } };
    const auto reply = co_await send(session, QStringLiteral("/api/lists"), body, "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

} // namespace wexa
