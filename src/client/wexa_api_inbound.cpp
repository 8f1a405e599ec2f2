/*
 * Reads, checks and claims the user's inbound address, runs the handshake calls for an expected
 * sender, and connects a mailbox over IMAP. The address and handshake calls return an empty
 * optional when a reply arrives but can't be decoded. connectMailbox() returns no value, and it
 * alone inspects the failure before passing it on, because the service's text could contain the
 * password.
 */
#include "client/wexa_api.h"

#include "client/json_decode.h"

namespace wexa {

namespace {

// GET reads the address, GET with a "check" query tests a candidate, and POST claims one.
const QString kAddressPath = QStringLiteral("/api/inbound/address");
const QString kHandshakePath = QStringLiteral("/api/inbound/handshake");

} // namespace

WexaAPI::Outcome<std::optional<InboundAddress>> WexaAPI::inboundAddress()
{
    const QPointer<Session> session = m_session;
    const auto reply = co_await get(session, kAddressPath, {});
    if (!reply)
        co_return fail(reply.error());
    co_return decodeJson<InboundAddress>(reply->body);
}

WexaAPI::Outcome<std::optional<AddressCheck>> WexaAPI::checkWexaAddress(QString local)
{
    const QPointer<Session> session = m_session;
    const Query query { { QStringLiteral("check"), local } };
    const auto reply = co_await get(session, kAddressPath, query);
    if (!reply)
        co_return fail(reply.error());
    co_return decodeJson<AddressCheck>(reply->body);
}

WexaAPI::Outcome<std::optional<AddressClaim>> WexaAPI::claimWexaAddress(QString local)
{
    const QPointer<Session> session = m_session;
    const QJsonObject body { { QStringLiteral("local"), local } };
    const auto reply = co_await send(session, kAddressPath, body, "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return decodeJson<AddressClaim>(reply->body);
}

// Uses the same path as inboundHandshake(); this POST names the sender, and the GET there reads
// the handshake.
WexaAPI::Outcome<std::optional<ExpectFrom>> WexaAPI::expectFrom(QString email)
{
    const QPointer<Session> session = m_session;
    const QJsonObject body { { QStringLiteral("email"), email } };
    const auto reply = co_await send(session, kHandshakePath, body, "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return decodeJson<ExpectFrom>(reply->body);
}

WexaAPI::Outcome<std::optional<InboundHandshake>> WexaAPI::inboundHandshake()
{
    const QPointer<Session> session = m_session;
    const auto reply = co_await get(session, kHandshakePath, {});
    if (!reply)
        co_return fail(reply.error());
    co_return decodeJson<InboundHandshake>(reply->body);
}

WexaAPI::Outcome<void> WexaAPI::connectMailbox(QString email, QString appPassword, QString host)
{
    const QPointer<Session> session = m_session;
    QJsonObject body { { QStringLiteral("email"), email }, { QStringLiteral("password"), appPassword } };
    // An empty host leaves the key out altogether, so the service sees no "host" rather than a
    // blank one.
    if (!host.isEmpty())
        body.insert(QStringLiteral("host"), host);
    const auto reply = co_await send(session, QStringLiteral("/api/connections/imap"), body, "POST");
    if (reply)
        co_return {};
    // The service's message is shown word for word, so one that repeats the
    // app password gives way to the general text.
    const Failure& failure = reply.error();
    // The empty test is needed because any text contains the empty string, which would replace
    // each server message with the general one. For the password "abcd", "Login abcd refused" is
    // replaced, while "Login refused" passes through. Failures of other kinds keep their own kind
    // and text.
    if (failure.kind() == Failure::Kind::Server && !appPassword.isEmpty()
        && failure.text().contains(appPassword))
        co_return fail(Failure::server(QStringLiteral("Wexa couldn't finish that. Try again.")));
    co_return fail(failure);
}

} // namespace wexa
