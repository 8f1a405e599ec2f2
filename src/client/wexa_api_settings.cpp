/*
 * Loads the user's settings and saves changes to them. Loading uses the shared get(), and a reply
 * without readable settings is an error; saving builds its own request from a token and judges the
 * status itself.
 */
#include "client/wexa_api.h"

#include "client/json_decode.h"
#include "client/owned_reply.h"
#include "client/session.h"

#include <QCoroNetworkReply>

namespace wexa {

namespace {

constexpr std::chrono::seconds kSaveSettingsTimeout { 60 };

} // namespace

WexaAPI::Outcome<WexaSettings> WexaAPI::settings()
{
    const QPointer<Session> session = m_session;
    const auto reply = co_await get(session, QStringLiteral("/api/settings"), {});
    if (!reply)
        co_return fail(reply.error());
    if (std::optional<WexaSettings> settings = decodeEnvelope<WexaSettings>(reply->body, "settings"))
        co_return *settings;
    co_return fail(Failure::server(QStringLiteral("Couldn't load your settings.")));
}

// Its own request: a refusal of any status, 401 and 403 included, is the
// save's own text, never "signed out".
WexaAPI::Outcome<void> WexaAPI::saveSettings(QByteArray json)
{
    const QPointer<Session> session = m_session;
    const auto token = co_await bearerToken(session);
    if (!token)
        co_return fail(token.error());
    // The session can be destroyed during the wait for the token, which turns this pointer null.
    // It must be tested before session->network() is used below.
    if (!session)
        co_return fail(Failure::signedOut());
    QNetworkRequest request = serviceRequest(QStringLiteral("/api/settings"), *token, kSaveSettingsTimeout);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    OwnedReply reply(session->network().sendCustomRequest(request, "PATCH", json));
    co_await qCoro(reply.get()).waitForFinished();
    // No reply and a broken connection both count as offline. This comes first, because the status
    // below means something only once an HTTP answer has arrived.
    if (!reply || reply.isTransportFailure())
        co_return fail(Failure::offline());
    const int status = reply.httpStatus();
    if (status < 200 || status > 299)
        co_return fail(Failure::server(QStringLiteral("Couldn't save that.")));
    co_return {};
}

} // namespace wexa
