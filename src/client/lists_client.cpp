/*
 * Loads the lists with their items in one request and sends the user's changes to them. Loading
 * decodes off the calling thread, because the reply may be long, and the coroutine waits for that
 * result. The changes are small JSON bodies; apart from addItem(), which reads the created item
 * back, they report only success or failure.
 */
#include "client/lists_client.h"

#include "client/json_decode.h"
#include "client/lossy.h"
#include "client/off_thread.h"

namespace wexa {

ListsClient::Outcome<ListsClient::ListsAndItems> ListsClient::lists()
{
    const auto reply = co_await m_transport.getList(QStringLiteral("/api/lists"));
    if (!reply)
        co_return fail(reply.error());
    // The body is captured by value, so the decoding does not depend on this coroutine's reply.
    auto decoding = offThread([body = reply->body] {
        // One parse for both members.
        const std::optional<QJsonValue> json = parseJsonBody(body);
        if (!json || !json->isObject())
            return ListsAndItems {};
        const QJsonObject envelope = json->toObject();
        const auto lists = JsonDecode<Lossy<WexaList>>::read(envelope.value(QLatin1StringView("lists")));
        const auto items = JsonDecode<Lossy<WexaItem>>::read(envelope.value(QLatin1StringView("items")));
        // Elements that do not decode are merely skipped, but a missing key is no array and fails
        // here: {"lists": [...]} without "items" gives no lists either. An empty array passes.
        if (!lists || !items)
            return ListsAndItems {};
        return ListsAndItems { lists->values, items->values };
    });
    co_return co_await std::move(decoding);
}

ListsClient::Outcome<std::optional<WexaItem>> ListsClient::addItem(
    QString listId, QString title, std::optional<QString> amount)
{
    QJsonObject body { { QStringLiteral("listId"), listId }, { QStringLiteral("title"), title } };
    if (amount && !amount->isEmpty())
        body.insert(QStringLiteral("amount"), *amount);
    const auto reply = co_await m_transport.send("POST", QStringLiteral("/api/lists/item"), body);
    if (!reply)
        co_return fail(reply.error());
    // A reply without a readable "item" is still a success, holding nothing; the caller must not
    // take that for a failed request.
    co_return decodeEnvelope<WexaItem>(reply->body, "item");
}

ListsClient::Outcome<void> ListsClient::completeItem(QString id)
{
    const QJsonObject body { { QStringLiteral("id"), id }, { QStringLiteral("done"), true } };
    co_return withoutBody(co_await m_transport.send("PATCH", QStringLiteral("/api/lists/item"), body));
}

ListsClient::Outcome<void> ListsClient::reorderItems(QStringList ids)
{
    // The ids go out in the order given, so the list's sequence is itself the new order.
    const QJsonObject body { { QStringLiteral("order"), QJsonArray::fromStringList(ids) } };
    co_return withoutBody(co_await m_transport.send("POST", QStringLiteral("/api/lists/item/reorder"), body));
}

ListsClient::Outcome<void> ListsClient::reorderLists(QStringList ids)
{
    const QJsonObject body { { QStringLiteral("order"), QJsonArray::fromStringList(ids) } };
    co_return withoutBody(co_await m_transport.send("POST", QStringLiteral("/api/lists/reorder"), body));
}

ListsClient::Outcome<void> ListsClient::newList(QString name)
{
    const QJsonObject body { { QStringLiteral("name"), name } };
    co_return withoutBody(co_await m_transport.send("POST", QStringLiteral("/api/lists"), body));
}

} // namespace wexa
