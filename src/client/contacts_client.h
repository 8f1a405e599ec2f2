#pragma once

#include "client/contact_type.h"
#include "client/service_client.h"
#include "client/wexa_contact.h"

namespace wexa {

// Contacts and the schema of their types.
class ContactsClient : public ServiceClient {
public:
    using ServiceClient::ServiceClient;

    struct ContactBook {
        QList<ContactType> types;
        QList<WexaContact> contacts;
    };
    // The schema and the contacts, fetched at once. Either request failing
    // fails the call (the schema's first); an unreadable half is empty, and
    // an entry that does not read is left out.
    Outcome<ContactBook> contacts();
};

} // namespace wexa
