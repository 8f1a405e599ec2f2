#include "client/lists_client.h"

#include "client/json_decode.h"
#include "client/lossy.h"

namespace wexa {

ListsClient::Outcome<ListsClient::ListsAndItems> ListsClient::lists()
{
    const auto reply = co_await m_transport.get(QStringLiteral("/api/lists"));
    if (!reply)
        co_return fail(reply.error());
    const auto lists = decodeEnvelope<Lossy<WexaList>>(reply->body, "lists");
    const auto items = decodeEnvelope<Lossy<WexaItem>>(reply->body, "items");
    if (!lists || !items)
        co_return ListsAndItems {};
    co_return ListsAndItems { lists->values, items->values };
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
    co_return decodeEnvelope<WexaItem>(reply->body, "item");
}

ListsClient::Outcome<void> ListsClient::completeItem(QString id)
{
    const QJsonObject body { { QStringLiteral("id"), id }, { QStringLiteral("done"), true } };
    co_return withoutBody(co_await m_transport.send("PATCH", QStringLiteral("/api/lists/item"), body));
}

ListsClient::Outcome<void> ListsClient::reorderItems(QStringList ids)
{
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
