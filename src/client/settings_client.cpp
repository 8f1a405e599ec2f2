/*
 * Reads the settings and saves sections of them through m_transport, then turns each reply into a
 * result or a failure. Reading decodes the reply body, while saving looks only at whether the
 * exchange succeeded and drops what came back.
 */
#include "client/settings_client.h"

#include "client/json_decode.h"

namespace wexa {

namespace {

constexpr std::chrono::seconds kSaveSettingsTimeout { 60 };

} // namespace

SettingsClient::Outcome<WexaSettings> SettingsClient::settings()
{
    const auto reply = co_await m_transport.get(QStringLiteral("/api/settings"));
    // A failed request keeps the transport's own failure. The text below is only for a reply that
    // arrived but did not decode.
    if (!reply)
        co_return fail(reply.error());
    if (std::optional<WexaSettings> settings = decodeEnvelope<WexaSettings>(reply->body, "settings"))
        co_return *settings;
    co_return fail(Failure::server(QStringLiteral("Couldn't load your settings.")));
}

// Its own request: a refusal of any status, 401 and 403 included, is the
// save's own text, never "signed out".
SettingsClient::Outcome<void> SettingsClient::saveSettings(QByteArray json)
{
    const ServiceTransport::Request request {
        .method = "PATCH",
        .path = QStringLiteral("/api/settings"),
        .timeout = kSaveSettingsTimeout,
        .contentType = "application/json",
        .body = json,
        .refusal = ServiceTransport::Refusal::AlwaysFixedText,
        .fixedText = QStringLiteral("Couldn't save that."),
    };
    co_return withoutBody(co_await m_transport.exchange(request));
}

} // namespace wexa
