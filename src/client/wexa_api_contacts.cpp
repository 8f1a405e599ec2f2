// WexaAPI: contacts and the schema of their types.

#include "client/wexa_api.h"

#include "client/direct_request.h"
#include "client/json_decode.h"
#include "client/lossy.h"

namespace wexa {

WexaAPI::Outcome<WexaAPI::ContactBook> WexaAPI::contacts()
{
    using Canceller = DirectRequest::Canceller;
    // One read with the same token, status and failure handling as get(), but
    // one that can be cancelled. Captures nothing, so it outlives this frame safely.
    const auto read = [](QPointer<Session> session, QString path,
                          std::shared_ptr<Canceller> canceller) -> Outcome<QByteArray> {
        const auto token = co_await bearerToken(session);
        if (!token)
            co_return fail(token.error());
        const auto reply = co_await DirectRequest::send(
            session, serviceRequest(path, token.value(), kGetTimeout), "GET", {}, canceller);
        if (!reply)
            co_return fail(Failure::offline());
        if (reply->status == 401 || reply->status == 403)
            co_return fail(Failure::signedOut());
        if (reply->status < 200 || reply->status > 299)
            co_return fail(Failure::server(QStringLiteral("Wexa couldn't fetch that.")));
        co_return reply->body;
    };

    const QPointer<Session> session = m_session;
    const auto contactsCanceller = std::make_shared<Canceller>();
    // Both start now; each runs until its first wait.
    auto schemaRead = read(session, QStringLiteral("/api/contacts/schema"), {});
    auto contactsRead = read(session, QStringLiteral("/api/contacts"), contactsCanceller);

    const auto schema = co_await std::move(schemaRead);
    if (!schema) {
        contactsCanceller->cancel();
        co_await std::move(contactsRead); // ends before this call does; its outcome is dropped
        co_return fail(schema.error());
    }
    const auto people = co_await std::move(contactsRead);
    if (!people)
        co_return fail(people.error());

    ContactBook book;
    // {"schema": {"types": [...]}}
    if (const auto json = parseJsonBody(schema.value())) {
        const QJsonValue inner = json->toObject().value(QLatin1StringView("schema"));
        if (const auto types
            = JsonDecode<Lossy<ContactType>>::read(inner.toObject().value(QLatin1StringView("types"))))
            book.types = types->values;
    }
    if (const auto contacts = decodeEnvelope<Lossy<WexaContact>>(people.value(), "contacts"))
        book.contacts = contacts->values;
    co_return book;
}

} // namespace wexa
