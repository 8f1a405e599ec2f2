/*
 * Turns a weekly timetable into bookable slots and takes bookings for them over HTTP. Slots are
 * not stored: each availability request works them out from the settings, the current time and the
 * starts already booked, and a booking runs the same calculation again before it is accepted. The
 * route handlers and the public methods share one State behind a mutex that cannot be locked twice
 * by one thread, so the State helpers leave locking to their callers.
 */
#include "fake_booking_service.h"

#include "fake_state_json.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <mutex>

namespace wexa::fake {

namespace {

const QString kPublicBase = QStringLiteral("https://wexa.test/book/");

// Holds a value for each settings key, which is why seedDemo and loadState start from it and
// overwrite. The link is off and so are all seven days, so switching on "enabled" alone still
// offers no slots.
QJsonObject defaultSettings()
{
    QJsonArray week;
    for (int day = 0; day < 7; ++day)
        week.append(QJsonObject { { QStringLiteral("on"), false },
            { QStringLiteral("start"), QStringLiteral("09:00") },
            { QStringLiteral("end"), QStringLiteral("17:00") } });
    return QJsonObject {
        { QStringLiteral("enabled"), false },
        { QStringLiteral("slug"), QString() },
        { QStringLiteral("title"), QString() },
        { QStringLiteral("blurb"), QString() },
        { QStringLiteral("durationMins"), 30 },
        { QStringLiteral("bufferMins"), 10 },
        { QStringLiteral("minNoticeHours"), 4 },
        { QStringLiteral("maxPerDay"), 4 },
        { QStringLiteral("horizonDays"), 21 },
        { QStringLiteral("days"), week },
        { QStringLiteral("breakOn"), true },
        { QStringLiteral("breakStart"), QStringLiteral("13:00") },
        { QStringLiteral("breakEnd"), QStringLiteral("14:00") },
        { QStringLiteral("location"), QStringLiteral("online") },
        { QStringLiteral("locationDetail"), QString() },
    };
}

QJsonObject error(const QString& text) { return QJsonObject { { QStringLiteral("error"), text } }; }

// toInteger() gives 0 for a fraction, so 2.5 fails the comparison with 0 and is refused; -3 passes
// the comparison but fails the last test.
bool isWholeNumber(const QJsonValue& value)
{
    return value.isDouble() && value.toDouble() == double(value.toInteger()) && value.toInteger() >= 0;
}

// QTime stops at 23:59, so "24:00" is refused and a day's hours cannot run up to midnight itself.
bool isClock(const QJsonValue& value)
{
    return value.isString() && QTime::fromString(value.toString(), QStringLiteral("HH:mm")).isValid();
}

// Exactly seven days, Sunday first, as availability indexes them. The order of start and end is
// not checked: a day that ends before it starts is accepted and yields no slots.
bool isWeek(const QJsonValue& value)
{
    if (!value.isArray() || value.toArray().size() != 7)
        return false;
    for (const QJsonValue& day : value.toArray()) {
        const QJsonObject hours = day.toObject();
        if (!day.isObject() || !hours.value(QStringLiteral("on")).isBool()
            || !isClock(hours.value(QStringLiteral("start"))) || !isClock(hours.value(QStringLiteral("end"))))
            return false;
    }
    return true;
}

// Whether a changed value suits its key; unknown keys are refused too.
bool fits(const QString& key, const QJsonValue& value)
{
    static const QSet<QString> flags { QStringLiteral("enabled"), QStringLiteral("breakOn") };
    static const QSet<QString> numbers { QStringLiteral("durationMins"), QStringLiteral("bufferMins"),
        QStringLiteral("minNoticeHours"), QStringLiteral("maxPerDay"), QStringLiteral("horizonDays") };
    static const QSet<QString> texts { QStringLiteral("title"), QStringLiteral("blurb"),
        QStringLiteral("locationDetail") };
    // The slug is in none of these groups, so a PATCH that carries it is refused; it is set
    // through POST, which runs slugProblem.
    if (flags.contains(key))
        return value.isBool();
    if (numbers.contains(key))
        return isWholeNumber(value) && value.toInteger() <= 1000;
    if (texts.contains(key))
        return value.isString();
    if (key == QLatin1String("breakStart") || key == QLatin1String("breakEnd"))
        return isClock(value);
    if (key == QLatin1String("location"))
        return value == QLatin1String("online") || value == QLatin1String("phone")
            || value == QLatin1String("in_person");
    if (key == QLatin1String("days"))
        return isWeek(value);
    return false;
}

// Returns the reason for a refusal, or nullopt when the slug may be used. One character, then 1 to
// 30, then one more gives the 3 to 32 of the message; the outer two cannot be dashes, so "a-b"
// fits and "-ab" does not.
std::optional<QString> slugProblem(const QString& slug)
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9][a-z0-9-]{1,30}[a-z0-9]")));
    static const QSet<QString> taken { QStringLiteral("admin"), QStringLiteral("book"),
        QStringLiteral("wexa"), QStringLiteral("taken") };
    if (!shape.match(slug).hasMatch())
        return QStringLiteral("Use 3 to 32 small letters, digits or dashes.");
    if (taken.contains(slug))
        return QStringLiteral("That link is taken.");
    return std::nullopt;
}

QTime clock(const QJsonObject& object, const QString& key)
{
    return QTime::fromString(object.value(key).toString(), QStringLiteral("HH:mm"));
}

} // namespace

struct FakeBookingService::State {
    mutable std::mutex mutex;
    QJsonObject settings = defaultSettings();
    // Reported to clients with the availability; it has no effect on which slots are offered.
    bool googleConnected = false;
    QList<QJsonObject> bookings;
    // Start times as UTC ISO strings, spelled just as availability writes them, because booked
    // slots are found by comparing text.
    QSet<QString> bookedStarts;
    // Email addresses, consulted and extended only while no contacts book is set.
    QSet<QString> knownContacts;
    ContactsBook addContact;
    TimeZoneOf timeZoneOf;

    // The owner's time zone for this request: the one set for the account,
    // else this computer's.
    QTimeZone zoneFor(const FakeRequest& request) const
    {
        // An empty or unknown id makes an invalid QTimeZone, which leads to the fallback below.
        const QTimeZone zone(timeZoneOf ? timeZoneOf(request).toUtf8() : QByteArray());
        return zone.isValid() ? zone : QTimeZone::systemTimeZone();
    }

    // Whether booking the client made a new contact of them. The caller
    // holds the mutex.
    bool newContact(const QString& name, const QString& email)
    {
        if (addContact)
            return addContact(name, email);
        // The lookup must come before the insert, or each client would count as known. The first
        // booking from an address returns true, a second one false.
        const bool known = knownContacts.contains(email);
        knownContacts.insert(email);
        return !known;
    }

    // The page as clients see it, from now on, in the owner's time zone. The
    // caller holds the mutex.
    QJsonObject availability(const QTimeZone& zone) const
    {
        const QJsonObject& s = settings;
        // The floor of five minutes keeps the slot loop moving: with a duration and a buffer of 0
        // the start would never advance.
        const qint64 duration = qMax<qint64>(5, s.value(QStringLiteral("durationMins")).toInteger());
        // The buffer separates one start from the next but is not part of the slot. With 30 and 10
        // minutes, a day that opens at 09:00 tries 09:00, 09:40, 10:20 and so on.
        const qint64 step = duration + s.value(QStringLiteral("bufferMins")).toInteger();
        const qint64 perDay = s.value(QStringLiteral("maxPerDay")).toInteger();
        const QDateTime now = QDateTime::currentDateTime().toTimeZone(zone);
        const QDateTime earliest = now.addSecs(s.value(QStringLiteral("minNoticeHours")).toInteger() * 3600);
        const bool breakOn = s.value(QStringLiteral("breakOn")).toBool();
        const QTime breakStart = clock(s, QStringLiteral("breakStart"));
        const QTime breakEnd = clock(s, QStringLiteral("breakEnd"));
        const QJsonArray week = s.value(QStringLiteral("days")).toArray();
        const QLocale english = QLocale::c();

        QJsonArray days;
        const bool enabled = s.value(QStringLiteral("enabled")).toBool();
        // A link that is switched off skips the loop, so the page still has its title and other
        // details but an empty list of days.
        for (qint64 offset = 0; enabled && offset < s.value(QStringLiteral("horizonDays")).toInteger();
             ++offset) {
            const QDate date = now.date().addDays(offset);
            // Qt numbers Monday 1 to Sunday 7, so the remainder puts Sunday at index 0 and leaves
            // Monday to Saturday at 1 to 6.
            const QJsonObject hours = week.at(date.dayOfWeek() % 7).toObject();
            if (!hours.value(QStringLiteral("on")).toBool())
                continue;
            QJsonArray slots;
            const QDateTime close(date, clock(hours, QStringLiteral("end")), zone);
            // perDay limits the slots offered, not the starts tried. With four a day from 09:00 in
            // steps of 40 minutes, the last is 11:00; once 09:00 is booked, 11:40 is offered as
            // well.
            for (QDateTime start(date, clock(hours, QStringLiteral("start")), zone);
                 start.isValid() && close.isValid() && slots.size() < perDay;
                 start = start.addSecs(step * 60)) {
                const QDateTime end = start.addSecs(duration * 60);
                // A slot may end exactly at closing time. With a 17:00 close, 16:20 to 16:50 is
                // the last that fits, since 17:00 to 17:30 runs over.
                if (end > close)
                    break;
                // Touching the break is allowed, overlapping it is not. For a break from 13:00 to
                // 14:00, 12:20 to 12:50 is kept, while 13:40 to 14:10 is dropped because it starts
                // before 14:00 and ends after 13:00.
                const bool inBreak = breakOn && start.time() < breakEnd && end.time() > breakStart;
                // In UTC the text names the same instant whatever the owner's zone, so a booked
                // start stays booked after the zone changes.
                const QString startISO = start.toUTC().toString(Qt::ISODate);
                // Skipped starts do not move the grid: at 09:10 with four hours' notice, 13:00 and
                // 13:40 are lost to the notice or the break, and 14:20 is the first slot.
                if (start < earliest || inBreak || bookedStarts.contains(startISO))
                    continue;
                slots.append(QJsonObject { { QStringLiteral("startISO"), startISO },
                    { QStringLiteral("endISO"), end.toUTC().toString(Qt::ISODate) },
                    { QStringLiteral("label"), start.toString(QStringLiteral("HH:mm")) } });
            }
            if (slots.isEmpty())
                continue;
            days.append(QJsonObject { { QStringLiteral("date"), date.toString(Qt::ISODate) },
                { QStringLiteral("weekday"), english.toString(date, QStringLiteral("ddd")) },
                { QStringLiteral("dayNum"), QString::number(date.day()) },
                { QStringLiteral("month"), english.toString(date, QStringLiteral("MMM")) },
                { QStringLiteral("slots"), slots } });
        }
        QJsonObject page { { QStringLiteral("days"), days },
            { QStringLiteral("timezone"), QString::fromUtf8(zone.id()) },
            { QStringLiteral("googleConnected"), googleConnected }, { QStringLiteral("enabled"), enabled } };
        // Only these settings are copied to the page; the slug and the limits behind the slots are
        // left out.
        for (const char* key : { "title", "blurb", "durationMins", "location", "locationDetail" })
            page.insert(QLatin1String(key), s.value(QLatin1String(key)));
        if (!enabled)
            page.insert(QStringLiteral("message"), QStringLiteral("Your booking link is switched off."));
        return page;
    }

    // The open slot that starts at startISO, when there is one.
    std::optional<QJsonObject> openSlot(const QString& startISO, const QTimeZone& zone) const
    {
        // Going through availability applies the switch, the notice, the break and the earlier
        // bookings as they stand now, so a slot shown to a client a while ago may be gone. The
        // match is on text: the same instant written with another offset is not found. The caller
        // holds the mutex.
        for (const QJsonValue& day : availability(zone).value(QStringLiteral("days")).toArray()) {
            for (const QJsonValue& slot : day.toObject().value(QStringLiteral("slots")).toArray()) {
                if (slot.toObject().value(QStringLiteral("startISO")) == startISO)
                    return slot.toObject();
            }
        }
        return std::nullopt;
    }
};

FakeBookingService::FakeBookingService(FakeServer& server)
    : m_state(std::make_shared<State>())
{
    const QString settingsPath = QStringLiteral("/api/booking/settings");

    server.route(
        "GET", QStringLiteral("/api/booking/availability"), [state = m_state](const FakeRequest& request) {
            std::lock_guard lock(state->mutex);
            return FakeReply::json(200, state->availability(state->zoneFor(request)));
        });

    server.route("GET", settingsPath, [state = m_state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        if (!request.hasQueryItem(QStringLiteral("checkSlug")))
            return FakeReply::json(200, QJsonObject { { QStringLiteral("settings"), state->settings } });
        const QString slug = request.queryValue(QStringLiteral("checkSlug"));
        std::optional<QString> problem = slugProblem(slug);
        // Asked only here, so checking the current slug reports it as unavailable while posting it
        // again succeeds.
        if (!problem && slug == state->settings.value(QStringLiteral("slug")).toString())
            problem = QStringLiteral("That is already your link.");
        QJsonObject check { { QStringLiteral("available"), !problem } };
        if (problem)
            check.insert(QStringLiteral("reason"), *problem);
        else
            check.insert(QStringLiteral("url"), kPublicBase + slug);
        return FakeReply::json(200, check);
    });

    server.route("PATCH", settingsPath, [state = m_state](const FakeRequest& request) {
        const QJsonDocument document = QJsonDocument::fromJson(request.body);
        if (!document.isObject())
            return FakeReply::json(400, error(QStringLiteral("Send the changes as a JSON object.")));
        const QJsonObject changes = document.object();
        // Each value is checked before the first is stored, so one bad key refuses the whole
        // request and leaves the settings as they were.
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (!fits(it.key(), it.value()))
                return FakeReply::json(422, error(QStringLiteral("%1 can't be set to that.").arg(it.key())));
        }
        std::lock_guard lock(state->mutex);
        for (auto it = changes.begin(); it != changes.end(); ++it)
            state->settings.insert(it.key(), it.value());
        return FakeReply::json(200, QJsonObject { { QStringLiteral("settings"), state->settings } });
    });

    server.route("POST", settingsPath, [state = m_state](const FakeRequest& request) {
        const QString slug = request.json().value(QStringLiteral("slug")).toString();
        // A refused slug is still a 200 reply, with "ok" false and the reason. A missing slug
        // reads as an empty string and fails the shape test.
        if (const std::optional<QString> problem = slugProblem(slug))
            return FakeReply::json(
                200, QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("reason"), *problem } });
        std::lock_guard lock(state->mutex);
        state->settings.insert(QStringLiteral("slug"), slug);
        return FakeReply::json(200,
            QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("slug"), slug },
                { QStringLiteral("url"), kPublicBase + slug } });
    });

    server.route(
        "POST", QStringLiteral("/api/booking/create"), [state = m_state](const FakeRequest& request) {
            const QJsonObject body = request.json();
            const QString name = body.value(QStringLiteral("name")).toString();
            const QString email = body.value(QStringLiteral("email")).toString();
            const QString company = body.value(QStringLiteral("company")).toString();
            const QString notes = body.value(QStringLiteral("notes")).toString();
            if (name.isEmpty() || !email.contains(QLatin1Char('@')))
                return FakeReply::json(400, error(QStringLiteral("A name and an email address are needed.")));
            // Held from the slot check until the booking is recorded; otherwise two requests could
            // both find the same start open.
            std::lock_guard lock(state->mutex);
            const QString startISO = body.value(QStringLiteral("startISO")).toString();
            const QTimeZone zone = state->zoneFor(request);
            if (!state->openSlot(startISO, zone))
                return FakeReply::json(200,
                    QJsonObject { { QStringLiteral("ok"), false },
                        { QStringLiteral("error"), QStringLiteral("That time is no longer free.") } });
            // The body is kept as posted, and the start goes into bookedStarts, which is what
            // takes the slot off the page. The contact is added only after the slot check, so a
            // refused booking leaves none behind.
            state->bookings.append(body);
            state->bookedStarts.insert(startISO);
            const bool newContact = state->newContact(name, email);

            // The stored start is in UTC, so it is converted for display, as in "Monday 4 May at
            // 09:00". The word at is quoted because its letters have meanings of their own in a
            // format.
            const QDateTime start = QDateTime::fromString(startISO, Qt::ISODate).toTimeZone(zone);
            QJsonObject booking { { QStringLiteral("when"),
                                      QLocale::c().toString(
                                          start, QStringLiteral("dddd d MMMM 'at' HH:mm")) },
                { QStringLiteral("contactCreated"), newContact } };
            if (state->settings.value(QStringLiteral("location")) == QLatin1String("online"))
                booking.insert(QStringLiteral("meetLink"),
                    QStringLiteral("https://meet.wexa.test/")
                        + QUuid::createUuid().toString(QUuid::Id128).left(10));
            QJsonArray prep;
            if (!company.isEmpty())
                prep.append(QStringLiteral("Look over what %1 does.").arg(company));
            // Passing both texts in one arg call replaces them in a single pass, so a "%2" inside
            // the name is not taken for the place of the note.
            if (!notes.isEmpty())
                prep.append(QStringLiteral("Read %1's note: \u201c%2\u201d").arg(name, notes));
            prep.append(QStringLiteral("Send %1 an agenda the day before.").arg(name));
            booking.insert(QStringLiteral("prep"), prep);
            return FakeReply::json(
                200, QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("booking"), booking } });
        });
}

QJsonObject FakeBookingService::settings() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->settings;
}

// The callback runs inside a booking with the mutex held, so it must not call this service's
// public methods, which would wait for the same lock. Once set, it alone decides whether a contact
// is new.
void FakeBookingService::setContactsBook(ContactsBook addContact)
{
    std::lock_guard lock(m_state->mutex);
    m_state->addContact = std::move(addContact);
}

// Called under the mutex for availability and for bookings, so the same restriction applies as for
// the contacts book.
void FakeBookingService::setTimeZoneOf(TimeZoneOf timeZoneOf)
{
    std::lock_guard lock(m_state->mutex);
    m_state->timeZoneOf = std::move(timeZoneOf);
}

QList<QJsonObject> FakeBookingService::bookings() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->bookings;
}

// Replaces the settings and known contacts but leaves bookings and booked starts alone, so slots
// taken before stay taken.
void FakeBookingService::seedDemo()
{
    QJsonObject settings = defaultSettings();
    QJsonArray week;
    for (int day = 0; day < 7; ++day) {
        // Index 0 is Sunday, so 1 to 5 are Monday to Friday, and 5 is a Friday with shorter hours.
        const bool working = day >= 1 && day <= 5;
        week.append(QJsonObject { { QStringLiteral("on"), working },
            { QStringLiteral("start"), day == 5 ? QStringLiteral("10:00") : QStringLiteral("09:00") },
            { QStringLiteral("end"), day == 5 ? QStringLiteral("15:00") : QStringLiteral("17:00") } });
    }
    settings.insert(QStringLiteral("enabled"), true);
    settings.insert(QStringLiteral("slug"), QStringLiteral("demo"));
    settings.insert(QStringLiteral("title"), QStringLiteral("Introductory call"));
    settings.insert(QStringLiteral("blurb"), QStringLiteral("Thirty minutes to see whether we can help."));
    settings.insert(QStringLiteral("horizonDays"), 14);
    settings.insert(QStringLiteral("days"), week);
    settings.insert(
        QStringLiteral("locationDetail"), QStringLiteral("A video link comes with the invitation."));
    std::lock_guard lock(m_state->mutex);
    m_state->settings = settings;
    m_state->googleConnected = true;
    m_state->knownContacts = { QStringLiteral("sam@example.com") };
}

// The callbacks cannot be written as JSON and have to be set again after a restart. The two sets
// are written in no particular order.
QJsonObject FakeBookingService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    return QJsonObject { { QStringLiteral("settings"), m_state->settings },
        { QStringLiteral("googleConnected"), m_state->googleConnected },
        { QStringLiteral("bookings"), state_json::array(m_state->bookings) },
        { QStringLiteral("bookedStarts"), QJsonArray::fromStringList(m_state->bookedStarts.values()) },
        { QStringLiteral("knownContacts"), QJsonArray::fromStringList(m_state->knownContacts.values()) } };
}

void FakeBookingService::loadState(const QJsonObject& state)
{
    // Anything but an array gives an empty set, and repeated texts collapse into one.
    const auto texts = [](const QJsonValue& array) {
        QSet<QString> set;
        for (const QJsonValue& value : array.toArray())
            set.insert(value.toString());
        return set;
    };
    std::lock_guard lock(m_state->mutex);
    QJsonObject settings = defaultSettings();
    const QJsonObject saved = state.value(QStringLiteral("settings")).toObject();
    // Saved values go on top of the defaults, so a key absent from the saved settings keeps its
    // default. The other fields are replaced outright.
    for (auto it = saved.begin(); it != saved.end(); ++it)
        settings.insert(it.key(), it.value());
    m_state->settings = settings;
    m_state->googleConnected = state.value(QStringLiteral("googleConnected")).toBool();
    m_state->bookings = state_json::objects(state.value(QStringLiteral("bookings")));
    // Read from its own list and not rebuilt from the bookings, so both must be saved for booked
    // slots to stay closed.
    m_state->bookedStarts = texts(state.value(QStringLiteral("bookedStarts")));
    m_state->knownContacts = texts(state.value(QStringLiteral("knownContacts")));
}

} // namespace wexa::fake
