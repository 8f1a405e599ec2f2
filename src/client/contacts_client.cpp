/*
 * Fetches contact types and contacts side by side, then decodes both bodies in one off-thread step
 * into a single book. The schema is awaited first, so its failure decides the outcome.
 */
#include "client/contacts_client.h"

#include "client/json_decode.h"
#include "client/lossy.h"
#include "client/off_thread.h"

namespace wexa {

ContactsClient::Outcome<ContactsClient::ContactBook> ContactsClient::contacts()
{
    // Given to the contacts request alone, so that a failed schema can end it early instead of
    // waiting it out.
    const auto contactsCanceller = std::make_shared<ServiceTransport::Canceller>();
    // Both start now; each runs until its first wait.
    auto schemaRead = m_transport.get(QStringLiteral("/api/contacts/schema"));
    auto contactsRead = m_transport.getList(QStringLiteral("/api/contacts"), {}, contactsCanceller);

    const auto schema = co_await std::move(schemaRead);
    if (!schema) {
        contactsCanceller->cancel();
        co_await std::move(contactsRead); // ends before this call does; its outcome is dropped
        co_return fail(schema.error());
    }
    const auto people = co_await std::move(contactsRead);
    if (!people)
        co_return fail(people.error());

    // The lambda captures the two bodies by value, so the other thread never touches this
    // coroutine's replies.
    auto decoding = offThread([schemaBody = schema->body, peopleBody = people->body] {
        ContactBook book;
        // {"schema": {"types": [...]}}
        if (const auto json = parseJsonBody(schemaBody)) {
            // A missing "schema" becomes an empty object here, so the types simply stay empty.
            const QJsonValue inner = json->toObject().value(QLatin1StringView("schema"));
            if (const auto types
                = JsonDecode<Lossy<ContactType>>::read(inner.toObject().value(QLatin1StringView("types"))))
                book.types = types->values;
        }
        if (const auto contacts = decodeEnvelope<Lossy<WexaContact>>(peopleBody, "contacts"))
            book.contacts = contacts->values;
        return book;
    });
    co_return co_await std::move(decoding);
}

} // namespace wexa
