/*
 * Wraps the booking endpoints as coroutines that await the transport and decode the reply body.
 * Reading settings, saving them, checking a slug and claiming one share a single path, told apart
 * by HTTP method and query. A failed request is passed on as it came.
 */
#include "client/booking_client.h"

#include "client/json_decode.h"

namespace wexa {

namespace {

const QString kSettingsPath = QStringLiteral("/api/booking/settings");

// {"ok": ..., "booking": ...}: the booking whenever the reply carries one,
// whatever "ok" says (the event and the client's email exist by then).
// Either key may be missing or null; one of another type spoils the reply.
std::optional<MadeBooking> madeBooking(const QByteArray& body)
{
    std::optional<bool> ok;
    std::optional<MadeBooking> booking;
    const std::optional<QJsonValue> json = parseJsonBody(body);
    if (!json)
        return std::nullopt;
    StrictObject reader(*json);
    // "ok" is read only so that a wrong type makes the reader fail; its value is not used. For
    // example, {"ok": false, "booking": {...}} still gives the booking.
    reader.optional("ok", ok);
    reader.optional("booking", booking);
    if (!reader.ok())
        return std::nullopt;
    // Empty when the key was missing or null, which the caller sees just as it sees an unreadable
    // body.
    return booking;
}

} // namespace

BookingClient::Outcome<Availability> BookingClient::availability()
{
    const auto reply = co_await m_transport.get(QStringLiteral("/api/booking/availability"));
    if (!reply)
        co_return fail(reply.error());
    if (std::optional<Availability> page = decodeJson<Availability>(reply->body))
        co_return *page;
    // A page that does not decode becomes a failure with its own message, because this result has
    // no way to say "nothing".
    co_return fail(Failure::server(QStringLiteral("Couldn't load your open times.")));
}

// The settings sit under the "settings" key of the reply, not at its top level.
BookingClient::Outcome<std::optional<BookingConfig>> BookingClient::bookingSettings()
{
    const auto reply = co_await m_transport.get(kSettingsPath);
    if (!reply)
        co_return fail(reply.error());
    co_return decodeEnvelope<BookingConfig>(reply->body, "settings");
}

// The bytes go out as given, so the caller must supply valid JSON. The reply is read for settings
// just as in bookingSettings().
BookingClient::Outcome<std::optional<BookingConfig>> BookingClient::saveBookingConfig(QByteArray json)
{
    const auto reply = co_await m_transport.sendRaw("PATCH", kSettingsPath, json);
    if (!reply)
        co_return fail(reply.error());
    co_return decodeEnvelope<BookingConfig>(reply->body, "settings");
}

// A GET with the slug in the query; without that query the same request would fetch the settings.
BookingClient::Outcome<std::optional<SlugCheck>> BookingClient::checkSlug(QString slug)
{
    const ServiceTransport::Query query { { QStringLiteral("checkSlug"), slug } };
    co_return readBody(co_await m_transport.get(kSettingsPath, query), decodeJson<SlugCheck>);
}

// POST on the settings path claims the slug, whereas PATCH there saves settings.
BookingClient::Outcome<std::optional<SlugClaim>> BookingClient::claimSlug(QString slug)
{
    const QJsonObject body { { QStringLiteral("slug"), slug } };
    co_return readBody(co_await m_transport.send("POST", kSettingsPath, body), decodeJson<SlugClaim>);
}

// All six keys are sent every time, with an empty string for a detail the caller left blank. The
// reply goes through madeBooking(), so a booking is returned even if "ok" is false.
BookingClient::Outcome<std::optional<MadeBooking>> BookingClient::createBooking(
    QString startISO, QString name, QString email, QString company, QString phone, QString notes)
{
    const QJsonObject body { { QStringLiteral("startISO"), startISO }, { QStringLiteral("name"), name },
        { QStringLiteral("email"), email }, { QStringLiteral("company"), company },
        { QStringLiteral("phone"), phone }, { QStringLiteral("notes"), notes } };
    co_return readBody(
        co_await m_transport.send("POST", QStringLiteral("/api/booking/create"), body), madeBooking);
}

} // namespace wexa
