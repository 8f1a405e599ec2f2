#pragma once

#include "client/address_check.h"
#include "client/address_claim.h"
#include "client/expect_from.h"
#include "client/inbound_address.h"
#include "client/inbound_handshake.h"
#include "client/service_client.h"

#include <optional>

namespace wexa {

// The inbound address and mailbox: the address and its forwarding guide, a
// new local part checked and claimed, the test-mail handshake, and a mailbox
// connected by IMAP (the app password is never logged or shown).
class InboundClient : public ServiceClient {
public:
    using ServiceClient::ServiceClient;

    Outcome<std::optional<InboundAddress>> inboundAddress();
    Outcome<std::optional<AddressCheck>> checkWexaAddress(QString local);
    Outcome<std::optional<AddressClaim>> claimWexaAddress(QString local);
    Outcome<std::optional<ExpectFrom>> expectFrom(QString email);
    Outcome<std::optional<InboundHandshake>> inboundHandshake();
    Outcome<void> connectMailbox(QString email, QString appPassword, QString host);
};

} // namespace wexa
