/*
 * Answers a calendar query from a list of events in memory: it picks those that overlap the asked
 * period, sorts them by start and sends them as JSON. Events stay in the form they are sent in,
 * and their start and end texts are parsed anew for each request, which puts all-day and timed
 * events on one time line. The list is replaced as a whole, never added to, under the mutex that
 * the route handler also takes.
 */
#include "fake_diary_service.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <mutex>

namespace wexa::fake {

// Shared with the route handler, which keeps it alive even if the service is destroyed first.
struct FakeDiaryService::State {
    std::mutex mutex;
    // In the order they were given; only a reply is sorted.
    QList<QJsonObject> events;
};

namespace {

// A day ("2025-03-10") is the start of that day here; anything else is read
// as an ISO date-time. Unreadable texts give an invalid time.
QDateTime moment(const QJsonValue& text)
{
    const QString value = text.toString();
    // The length alone tells the forms apart, "2025-03-10" having ten characters. startOfDay is
    // used because midnight does not exist on some days in zones that change their clocks then.
    if (value.size() == 10)
        return QDate::fromString(value, Qt::ISODate).startOfDay();
    return QDateTime::fromString(value, Qt::ISODateWithMs);
}

QString day(QDate date) { return date.toString(Qt::ISODate); }

// A local time written with its offset ("2025-03-10T09:30:00+01:00").
QString at(QDate date, int hour, int minute)
{
    const QDateTime local(date, QTime(hour, minute));
    // A plain local time is written without an offset, so it is first turned into one with a fixed
    // offset. The offset is that of the given date, which keeps it right when the demo's weeks
    // span a clock change.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

QJsonObject event(const QString& id, const QString& title, const QString& start, const QString& end)
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("title"), title },
        { QStringLiteral("start"), start }, { QStringLiteral("end"), end } };
}

// Works on its own copy and returns it, so calls can be nested to add several keys. A key already
// there is replaced.
QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object.insert(key, value);
    return object;
}

QList<QJsonObject> demoWeek()
{
    const QDate today = QDate::currentDate();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: on a Wednesday this goes back 1 - 3 = -2
    // days, on a Sunday -6, so Sunday closes the week.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate tuesday = monday.addDays(1);
    const QDate wednesday = monday.addDays(2);
    const QDate thursday = monday.addDays(3);
    const QDate friday = monday.addDays(4);
    const QDate saturday = monday.addDays(5);
    const QDate sunday = monday.addDays(6);
    // An all-day event ends on the day after its last one: "Rent due" from Monday to Tuesday
    // covers Monday alone, and the conference from Wednesday to Saturday covers three days. The
    // release window crosses midnight, so it belongs to both Thursday and Friday. The list need
    // not be in start order, as the handler sorts.
    return {
        with(with(event(QStringLiteral("ev-standup"), QStringLiteral("Team stand-up"), at(monday, 9, 30),
                      at(monday, 9, 45)),
                 QStringLiteral("conferenceUrl"), QStringLiteral("https://meet.wexa.test/standup")),
            QStringLiteral("attendees"), 6),
        event(QStringLiteral("ev-rent"), QStringLiteral("Rent due"), day(monday), day(tuesday)),
        with(event(QStringLiteral("ev-lunch"), QStringLiteral("Lunch with Priya"), at(tuesday, 12, 30),
                 at(tuesday, 13, 30)),
            QStringLiteral("location"), QStringLiteral("Café Lumen, 4 Mill Street")),
        with(event(QStringLiteral("ev-conference"), QStringLiteral("Design conference"), day(wednesday),
                 day(saturday)),
            QStringLiteral("location"), QStringLiteral("Lisbon")),
        with(event(QStringLiteral("ev-dentist"), QStringLiteral("Dentist"), at(wednesday, 15, 0),
                 at(wednesday, 15, 40)),
            QStringLiteral("location"), QStringLiteral("Harbour Dental")),
        event(QStringLiteral("ev-release"), QStringLiteral("Release window"), at(thursday, 23, 0),
            at(friday, 1, 0)),
        with(with(event(QStringLiteral("ev-review"), QStringLiteral("Quarterly review"), at(friday, 16, 0),
                      at(friday, 17, 0)),
                 QStringLiteral("conferenceUrl"), QStringLiteral("https://meet.wexa.test/review")),
            QStringLiteral("attendees"), 4),
        // The weeks either side, for paging.
        with(event(QStringLiteral("ev-retro"), QStringLiteral("Sprint retrospective"),
                 at(monday.addDays(-4), 14, 0), at(monday.addDays(-4), 15, 0)),
            QStringLiteral("conferenceUrl"), QStringLiteral("https://meet.wexa.test/retro")),
        with(event(QStringLiteral("ev-haircut"), QStringLiteral("Haircut"), at(monday.addDays(-6), 11, 0),
                 at(monday.addDays(-6), 11, 45)),
            QStringLiteral("location"), QStringLiteral("Studio Nine")),
        with(with(event(QStringLiteral("ev-kickoff"), QStringLiteral("Project kick-off"),
                      at(monday.addDays(8), 10, 0), at(monday.addDays(8), 11, 30)),
                 QStringLiteral("conferenceUrl"), QStringLiteral("https://meet.wexa.test/kickoff")),
            QStringLiteral("attendees"), 9),
        event(QStringLiteral("ev-holiday"), QStringLiteral("Bank holiday"), day(monday.addDays(14)),
            day(monday.addDays(15))),
        with(event(QStringLiteral("ev-market"), QStringLiteral("Farmers' market"), at(saturday, 10, 0),
                 at(saturday, 11, 30)),
            QStringLiteral("location"), QStringLiteral("Old Town Square")),
        event(QStringLiteral("ev-birthday"), QStringLiteral("Mum's birthday"), day(sunday),
            day(sunday.addDays(1))),
    };
}

} // namespace

FakeDiaryService::FakeDiaryService(FakeServer& server)
    : m_state(std::make_shared<State>())
{
    server.route("GET", QStringLiteral("/api/calendar"), [state = m_state](const FakeRequest& request) {
        const QDateTime from = QDateTime::fromString(request.queryValue(QStringLiteral("from")), Qt::ISODate);
        const QDateTime to = QDateTime::fromString(request.queryValue(QStringLiteral("to")), Qt::ISODate);
        // Both bounds have to be readable; there is no default period.
        if (!from.isValid() || !to.isValid())
            return FakeReply::json(400,
                QJsonObject {
                    { QStringLiteral("error"), QStringLiteral("from and to must be ISO dates.") } });
        QList<QJsonObject> found;
        {
            // The lock covers only the picking of events; sorting and building the reply work on
            // the copies in "found".
            std::lock_guard lock(state->mutex);
            for (const QJsonObject& event : std::as_const(state->events)) {
                const QDateTime start = moment(event.value(QStringLiteral("start")));
                const QDateTime end = moment(event.value(QStringLiteral("end")));
                // Both comparisons are strict, so an event that merely touches the period is left
                // out: the Sunday birthday ends as the next week starts and shows in this week
                // only. An event with an unreadable start or end passes for any period, since it
                // cannot be placed.
                if (!start.isValid() || !end.isValid() || (start < to && end > from))
                    found.append(event);
            }
        }
        // Compares moments and not texts, so "09:00+01:00" comes before "08:30Z" on the same day.
        // Events that start together keep the order they were given in, and those with an
        // unreadable start come first.
        std::stable_sort(found.begin(), found.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return moment(a.value(QStringLiteral("start"))) < moment(b.value(QStringLiteral("start")));
        });
        QJsonArray events;
        for (const QJsonObject& event : std::as_const(found))
            events.append(event);
        return FakeReply::json(200, QJsonObject { { QStringLiteral("events"), events } });
    });
}

void FakeDiaryService::setEvents(QList<QJsonObject> events)
{
    std::lock_guard lock(m_state->mutex);
    m_state->events = std::move(events);
}

// Replaces whatever was set before, so seeding twice leaves no duplicates. The week is fixed at
// the time of the call and does not move on while the program runs.
void FakeDiaryService::seedDemo() { setEvents(demoWeek()); }

} // namespace wexa::fake
