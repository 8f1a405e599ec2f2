/*
 * Talks to the booking service for open times, booking settings, slugs and new bookings, with one
 * request per call. Each method waits for its reply and passes a failed request on as the
 * outcome's error. A reply that arrives but can't be decoded is an error only for availability();
 * the other calls then succeed with an empty optional, so their callers must test both the outcome
 * and the value inside it.
 */
#include "client/wexa_api.h"

#include "client/json_decode.h"

namespace wexa {

namespace {

// Four calls share this path: GET reads the settings, GET with a checkSlug query tests a slug,
// PATCH saves, and POST claims a slug.
const QString kSettingsPath = QStringLiteral("/api/booking/settings");

// {"ok": ..., "booking": ...}: a booking only when the service did not say
// it failed. Either key may be missing or null; one of another type spoils
// the reply.
std::optional<MadeBooking> madeBooking(const QByteArray& body)
{
    std::optional<bool> ok;
    std::optional<MadeBooking> booking;
    const std::optional<QJsonValue> json = parseJsonBody(body);
    if (!json)
        return std::nullopt;
    StrictObject reader(*json);
    reader.optional("ok", ok);
    reader.optional("booking", booking);
    // An absent "ok" compares unequal to false, so {"booking": {...}} still yields its booking,
    // while {"ok": false, "booking": {...}} yields none. reader.ok() covers both reads above, so
    // it has to be tested after them.
    if (!reader.ok() || ok == false)
        return std::nullopt;
    return booking;
}

} // namespace

WexaAPI::Outcome<Availability> WexaAPI::availability()
{
    // Copied before the first co_await, so that the code after the wait reads no member of this
    // object.
    const QPointer<Session> session = m_session;
    const auto reply = co_await get(session, QStringLiteral("/api/booking/availability"), {});
    if (!reply)
        co_return fail(reply.error());
    if (std::optional<Availability> page = decodeJson<Availability>(reply->body))
        co_return *page;
    co_return fail(Failure::server(QStringLiteral("Couldn't load your open times.")));
}

WexaAPI::Outcome<std::optional<BookingConfig>> WexaAPI::bookingSettings()
{
    const QPointer<Session> session = m_session;
    const auto reply = co_await get(session, kSettingsPath, {});
    if (!reply)
        co_return fail(reply.error());
    co_return decodeEnvelope<BookingConfig>(reply->body, "settings");
}

// The bytes go out as the caller built them, so they must already be a JSON document. The settings
// returned come from the reply, not from what was sent.
WexaAPI::Outcome<std::optional<BookingConfig>> WexaAPI::saveBookingConfig(QByteArray json)
{
    const QPointer<Session> session = m_session;
    const auto reply = co_await sendRaw(session, kSettingsPath, json, "PATCH");
    if (!reply)
        co_return fail(reply.error());
    co_return decodeEnvelope<BookingConfig>(reply->body, "settings");
}

WexaAPI::Outcome<std::optional<SlugCheck>> WexaAPI::checkSlug(QString slug)
{
    const QPointer<Session> session = m_session;
    const Query query { { QStringLiteral("checkSlug"), slug } };
    const auto reply = co_await get(session, kSettingsPath, query);
    if (!reply)
        co_return fail(reply.error());
    co_return decodeJson<SlugCheck>(reply->body);
}

WexaAPI::Outcome<std::optional<SlugClaim>> WexaAPI::claimSlug(QString slug)
{
    const QPointer<Session> session = m_session;
    const QJsonObject body { { QStringLiteral("slug"), slug } };
    const auto reply = co_await send(session, kSettingsPath, body, "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return decodeJson<SlugClaim>(reply->body);
}

WexaAPI::Outcome<std::optional<MadeBooking>> WexaAPI::createBooking(
    QString startISO, QString name, QString email, QString company, QString phone, QString notes)
{
    const QPointer<Session> session = m_session;
    // All six keys are sent each time; a field left blank goes out as empty text rather than being
    // omitted.
    const QJsonObject body { { QStringLiteral("startISO"), startISO }, { QStringLiteral("name"), name },
        { QStringLiteral("email"), email }, { QStringLiteral("company"), company },
        { QStringLiteral("phone"), phone }, { QStringLiteral("notes"), notes } };
    const auto reply = co_await send(session, QStringLiteral("/api/booking/create"), body, "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return madeBooking(reply->body);
}

} // namespace wexa
