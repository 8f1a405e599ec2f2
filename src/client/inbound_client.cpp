/*
 * Asks the service about the user's inbound address and its handshake, and connects a mailbox by
 * IMAP. Two paths serve five of the methods: a GET reads the state and a POST changes it or starts
 * something. Those five hand the reply and a decodeJson function to readBody, while connectMailbox
 * looks at the failure itself.
 */
#include "client/inbound_client.h"

#include "client/json_decode.h"

namespace wexa {

namespace {

const QString kAddressPath = QStringLiteral("/api/inbound/address");
const QString kHandshakePath = QStringLiteral("/api/inbound/handshake");

} // namespace

InboundClient::Outcome<std::optional<InboundAddress>> InboundClient::inboundAddress()
{
    co_return readBody(co_await m_transport.get(kAddressPath), decodeJson<InboundAddress>);
}

InboundClient::Outcome<std::optional<AddressCheck>> InboundClient::checkWexaAddress(QString local)
{
    // The check query sets this GET apart from the one in inboundAddress(), which uses the same
    // path.
    const ServiceTransport::Query query { { QStringLiteral("check"), local } };
    co_return readBody(co_await m_transport.get(kAddressPath, query), decodeJson<AddressCheck>);
}

InboundClient::Outcome<std::optional<AddressClaim>> InboundClient::claimWexaAddress(QString local)
{
    const QJsonObject body { { QStringLiteral("local"), local } };
    co_return readBody(co_await m_transport.send("POST", kAddressPath, body), decodeJson<AddressClaim>);
}

InboundClient::Outcome<std::optional<ExpectFrom>> InboundClient::expectFrom(QString email)
{
    const QJsonObject body { { QStringLiteral("email"), email } };
    co_return readBody(co_await m_transport.send("POST", kHandshakePath, body), decodeJson<ExpectFrom>);
}

InboundClient::Outcome<std::optional<InboundHandshake>> InboundClient::inboundHandshake()
{
    co_return readBody(co_await m_transport.get(kHandshakePath), decodeJson<InboundHandshake>);
}

InboundClient::Outcome<void> InboundClient::connectMailbox(QString email, QString appPassword, QString host)
{
    QJsonObject body { { QStringLiteral("email"), email }, { QStringLiteral("password"), appPassword } };
    // An empty host leaves the key out of the body instead of sending an empty text.
    if (!host.isEmpty())
        body.insert(QStringLiteral("host"), host);
    const auto reply = co_await m_transport.send("POST", QStringLiteral("/api/connections/imap"), body);
    if (reply)
        co_return {};
    // The service's message is shown word for word, so one that repeats the
    // app password gives way to the general text.
    const Failure& failure = reply.error();
    // Every text contains the empty string, so without the isEmpty() test an empty password would
    // replace each server message with the general one.
    if (failure.kind() == Failure::Kind::Server && !appPassword.isEmpty()
        && failure.text().contains(appPassword))
        co_return fail(Failure::server(ServiceTransport::kFinishFailed));
    co_return fail(failure);
}

} // namespace wexa
