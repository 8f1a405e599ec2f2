#include "diary/day_cell.h"
#include "diary/diary_view.h"
#include "diary/empty.h"
#include "diary/event_card.h"
#include "diary/stepper2.h"
#include "diary_doubles.h"
#include "fake_diary_service.h"
#include "fixed_zone.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/icon_button.h"
#include "ui/lazy_row_list.h"

#include <QLabel>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

// Builds an event as the service sends it, in JSON. Entries in more are inserted last and replace
// a field of the same name.
QJsonObject makeEvent(
    const QString& id, const QString& start, const QString& end, const QJsonObject& more = {})
{
    QJsonObject object { { QStringLiteral("id"), id },
        { QStringLiteral("title"), QStringLiteral("Event ") + id }, { QStringLiteral("start"), start },
        { QStringLiteral("end"), end } };
    for (auto it = more.begin(); it != more.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Scripted answers bypass m_stand, so they have to bring the service's reply shape themselves: an
// object with the list under events.
fake::FakeReply events(const QList<QJsonObject>& list)
{
    QJsonArray array;
    for (const QJsonObject& item : list)
        array.append(item);
    return fake::FakeReply::json(200, QJsonObject { { QStringLiteral("events"), array } });
}

QStringList ids(const QList<DiaryEvent>& events)
{
    QStringList list;
    for (const DiaryEvent& event : events)
        list.append(event.id);
    return list;
}

} // namespace

class TestDiaryView : public QObject {
    Q_OBJECT

    test::SignedInService m_service;
    // Declared after m_service because it is built from that object's server, and members are
    // initialised in the order of declaration.
    fake::FakeDiaryService m_stand { m_service.server };
    std::unique_ptr<MainWindowBindings> m_bindings;
    std::unique_ptr<test::ManualClock> m_clock;
    test::RecordingOpener m_opener;
    // Built from the session, bindings, opener and clock above, and declared after them so that it
    // is destroyed first.
    std::unique_ptr<DiaryView> m_view;
    QList<std::optional<Viewing>> m_told;

    void open()
    {
        m_view = std::make_unique<DiaryView>(m_service.session, *m_bindings, m_opener, *m_clock);
        m_view->resize(900, 700);
        m_view->show();
        // isLoading() is already true when show() returns, as the first test checks; otherwise
        // this wait could pass before the load had begun.
        QTRY_VERIFY(!m_view->isLoading());
    }

    QList<fake::FakeRequest> loads() const
    {
        return test::requestsOf(m_service.server, "GET", QStringLiteral("/api/calendar"));
    }

    // Returns null for a day outside the shown week. The tests use the result unchecked, so they
    // must be on the right week first.
    DayCell* cell(QDate day) const
    {
        for (DayCell* cell : m_view->cells()) {
            if (cell->date() == day)
                return cell;
        }
        return nullptr;
    }

private Q_SLOTS:
    void init()
    {
        m_service.reset();
        // Qt drops a connection together with its sender, so replacing the bindings leaves one
        // recording connection per test.
        m_bindings = std::make_unique<MainWindowBindings>();
        m_told.clear();
        connect(m_bindings.get(), &MainWindowBindings::viewingChanged, this,
            [this] { m_told.append(m_bindings->viewing()); });
        m_clock = std::make_unique<test::ManualClock>();
        // Wednesday 25 March 2026, 10:00 GMT; the clocks go forward on Sunday.
        m_clock->setNow(QDateTime(QDate(2026, 3, 25), QTime(10, 0)));
        m_opener.opened.clear();
        // Eleven events, all inside the first window. Wednesday has four, with its all-day ones
        // set apart; Monday has five, more than its cell has dots; the last two fall in the
        // following week by local time.
        m_stand.setEvents({
            makeEvent("conf", "2026-03-25", "2026-03-28"),
            makeEvent("standup", "2026-03-25T09:30:00Z", "2026-03-25T09:45:00Z",
                { { "conferenceUrl", "https://meet.example.com/standup" }, { "attendees", 6 } }),
            makeEvent("holiday", "2026-03-25", "2026-03-26"),
            makeEvent("call", "2026-03-25T14:00:00Z", "2026-03-25T14:30:00Z",
                { { "conferenceUrl", "zoommtg://zoom.us/join?confno=1" } }),
            makeEvent("m1", "2026-03-23T08:00:00Z", "2026-03-23T09:00:00Z"),
            makeEvent("m2", "2026-03-23T09:00:00Z", "2026-03-23T10:00:00Z"),
            makeEvent("m3", "2026-03-23T10:00:00Z", "2026-03-23T11:00:00Z"),
            makeEvent("m4", "2026-03-23T11:00:00Z", "2026-03-23T12:00:00Z"),
            makeEvent("m5", "2026-03-23T12:00:00Z", "2026-03-23T13:00:00Z"),
            // 00:30 on Monday 30 March in summer time.
            makeEvent("night", "2026-03-29T23:30:00Z", "2026-03-30T00:30:00Z"),
            makeEvent("next-wed", "2026-04-01T09:00:00+01:00", "2026-04-01T10:00:00+01:00"),
        });
    }

    // The view goes before init() replaces the bindings and the clock it was built with.
    void cleanup() { m_view.reset(); }

    void loadsTheFiveWeeksAroundTheShownWeekAndAnnouncesAfterwards()
    {
        // open() would wait until the load is over, and this test has to see the state before
        // that, so it builds the view itself.
        m_view = std::make_unique<DiaryView>(m_service.session, *m_bindings, m_opener, *m_clock);
        m_view->resize(900, 700);
        m_view->show();
        QVERIFY(m_view->isLoading());
        QVERIFY(m_view->spinner()->isVisible());
        QVERIFY(m_told.isEmpty()); // nothing before the first load ends
        QTRY_VERIFY(!m_view->isLoading());
        QVERIFY(!m_view->spinner()->isVisible());
        QCOMPARE(loads().size(), 1);
        QCOMPARE(loads().first().queryValue(QStringLiteral("from")), QStringLiteral("2026-03-09T00:00:00Z"));
        QCOMPARE(loads().first().queryValue(QStringLiteral("to")), QStringLiteral("2026-04-12T23:00:00Z"));
        QCOMPARE(m_view->titleLabel()->text(), QStringLiteral("March 2026"));
        QCOMPARE(m_view->subtitleLabel()->text(), QStringLiteral("4 things on today"));
        QCOMPARE(m_told.size(), 1);
        QCOMPARE(m_told.last()->label, QStringLiteral("Wednesday 25 March"));
        QCOMPARE(m_told.last()->detail,
            QStringLiteral(
                "That day: Event conf (all day), Event holiday (all day), Event standup (09:30), Event call "
                "(14:00)."));
    }

    void theStripAndTheDayShowTheEventsByLocalDay()
    {
        open();
        QCOMPARE(m_view->cells().size(), 7);
        QCOMPARE(m_view->cells().first()->date(), QDate(2026, 3, 23));
        QCOMPARE(cell(QDate(2026, 3, 23))->count(), 5);
        // The dots stop at three while the count goes on to five.
        QCOMPARE(cell(QDate(2026, 3, 23))->dots(), 3);
        QCOMPARE(cell(QDate(2026, 3, 25))->count(), 4);
        QVERIFY(cell(QDate(2026, 3, 25))->isToday());
        QVERIFY(cell(QDate(2026, 3, 25))->isSelected());
        // The multi-day conference counts on its first day only.
        QCOMPARE(cell(QDate(2026, 3, 26))->count(), 0);
        // 23:30 UTC on Sunday is Monday in summer time: not in this week.
        QCOMPARE(cell(QDate(2026, 3, 29))->count(), 0);
        QCOMPARE(ids(m_view->dayEvents()), QStringList({ "conf", "holiday", "standup", "call" }));
        // A card may appear a moment after the data has arrived, so it is waited for, whereas
        // dayEvents() is complete at once.
        QTRY_VERIFY(m_view->card(QStringLiteral("call")));
        QCOMPARE(m_view->list()->count(), 4);

        cell(QDate(2026, 3, 24))->click();
        QCOMPARE(m_view->subtitleLabel()->text(), QStringLiteral("Nothing on Tuesday"));
        QVERIFY(m_view->emptyNotice()->isVisible());
        QCOMPARE(m_view->emptyNotice()->headline(), QStringLiteral("Nothing in the diary for Tuesday"));
        QCOMPARE(m_told.last()->detail, QStringLiteral("Nothing in the diary that day."));
        QCOMPARE(loads().size(), 1); // a day of the shown week loads nothing
    }

    void pagingKeepsTheWeekdayAndLoadsTheNewWindow()
    {
        open();
        m_told.clear();
        m_view->stepper()->forwardArrow()->click();
        QCOMPARE(m_view->selectedDay(), QDate(2026, 4, 1));
        QCOMPARE(m_view->weekStart(), QDate(2026, 3, 30).startOfDay());
        // The change of day is told at once, with the events still held.
        QCOMPARE(m_told.size(), 1);
        QCOMPARE(m_told.last()->label, QStringLiteral("Wednesday 1 April"));
        QTRY_VERIFY(!m_view->isLoading());
        // The first telling had only the events already held; the second follows the end of the
        // load, even though the day has not changed since.
        QCOMPARE(m_told.size(), 2);
        QCOMPARE(loads().size(), 2);
        QCOMPARE(loads().last().queryValue(QStringLiteral("from")), QStringLiteral("2026-03-16T00:00:00Z"));
        QCOMPARE(loads().last().queryValue(QStringLiteral("to")), QStringLiteral("2026-04-19T23:00:00Z"));
        QCOMPARE(cell(QDate(2026, 3, 30))->count(), 1); // the night event, by local day
        QCOMPARE(m_view->subtitleLabel()->text(), QStringLiteral("1 thing on Wednesday"));

        m_view->stepper()->backArrow()->click();
        QCOMPARE(m_view->selectedDay(), QDate(2026, 3, 25));
        QTRY_VERIFY(!m_view->isLoading());
        // Going back loads again, although this week's events were fetched at the start.
        QCOMPARE(loads().size(), 3);
        m_told.clear();

        // Today while today's week shows: today chosen, nothing loaded, told once.
        cell(QDate(2026, 3, 27))->click();
        m_told.clear();
        m_view->todayButton()->click();
        QCOMPARE(m_view->selectedDay(), QDate(2026, 3, 25));
        QCOMPARE(m_told.size(), 1);
        // That nothing is loaded can only be shown by giving an unwanted request time to reach the
        // server before counting.
        QTest::qWait(50);
        QCOMPARE(loads().size(), 3);
        QVERIFY(!m_view->isLoading());
    }

    void aSupersededLoadIsDroppedNotReported()
    {
        // The first week's answer comes late; the next week's at once.
        m_service.server.scriptSequence("GET", QStringLiteral("/api/calendar"),
            { test::later(
                  events({ makeEvent("old", "2026-03-25T09:00:00Z", "2026-03-25T10:00:00Z") }), 400ms),
                events({ makeEvent("new", "2026-04-01T09:00:00Z", "2026-04-01T10:00:00Z") }) });
        m_view = std::make_unique<DiaryView>(m_service.session, *m_bindings, m_opener, *m_clock);
        m_view->show();
        // The first request has to reach the server before the shift, or the late answer in the
        // sequence might go to the second week instead.
        QTRY_COMPARE(loads().size(), 1);
        m_view->shift(1);
        QTRY_VERIFY(!m_view->isLoading());
        QTest::qWait(600); // past the first answer
        // Dropping the first load must not surface as a problem, and its answer after 400 ms must
        // not overwrite the newer events.
        QCOMPARE(m_view->problem(), std::nullopt);
        QCOMPARE(ids(m_view->events()), QStringList { "new" });
        QCOMPARE(m_view->subtitleLabel()->text(), QStringLiteral("1 thing on Wednesday"));
        for (const std::optional<Viewing>& told : std::as_const(m_told))
            QVERIFY(told->detail != QStringLiteral("That day: Event old (09:00)."));
    }

    void aFailedLoadShowsItsTextAndKeepsTheEvents()
    {
        open();
        m_service.server.script("GET", QStringLiteral("/api/calendar"), test::refusal(500));
        m_view->shift(-1);
        QTRY_VERIFY(!m_view->isLoading());
        QCOMPARE(m_view->problem(), QStringLiteral("Wexa couldn't fetch that."));
        QCOMPARE(m_view->subtitleLabel()->text(), QStringLiteral("Wexa couldn't fetch that."));
        QVERIFY(!m_view->spinner()->isVisible());
        // All eleven events from open() remain: a failure replaces the subtitle, not the data.
        QCOMPARE(m_view->events().size(), 11);
        QVERIFY(m_told.last().has_value()); // still announced

        // With the script gone, the path gives the usual events again for the way back to today's
        // week.
        m_service.server.clearScripts();
        m_view->shift(1);
        QVERIFY(m_view->isLoading());
        QCOMPARE(m_view->problem(), std::nullopt); // the next load clears it as it starts
        QTRY_VERIFY(!m_view->isLoading());
        QCOMPARE(m_view->subtitleLabel()->text(), QStringLiteral("4 things on today"));
    }

    void oneCardOpenAtATimeAndJoinOpensOnlyWebMeetings()
    {
        open();
        QTRY_VERIFY(m_view->card(QStringLiteral("standup")));
        EventCard* standup = m_view->card(QStringLiteral("standup"));
        EventCard* call = m_view->card(QStringLiteral("call"));
        QVERIFY(!standup->isExpanded());
        standup->summary()->click();
        QCOMPARE(m_view->expanded(), QStringLiteral("standup"));
        QVERIFY(standup->isExpanded());
        // The standup has no location, so there is no place row and the people come first.
        QCOMPARE(standup->detailRows(), QStringList({ "6 people", "Wednesday 25 March · 09:30 – 09:45" }));
        QVERIFY(standup->joinButton());
        standup->joinButton()->click();
        QCOMPARE(m_opener.opened, QList<QUrl> { QUrl(QStringLiteral("https://meet.example.com/standup")) });
        QVERIFY(standup->isExpanded()); // joining does not close the card

        call->summary()->click();
        QVERIFY(!standup->isExpanded());
        QVERIFY(call->isExpanded());
        QCOMPARE(call->joinButton(), nullptr); // not a web address
        call->summary()->click();
        QCOMPARE(m_view->expanded(), std::nullopt);
        QVERIFY(!call->isExpanded());

        // An open card stays open across a change of day.
        standup->summary()->click();
        cell(QDate(2026, 3, 23))->click();
        cell(QDate(2026, 3, 25))->click();
        // The card is looked up afresh after the day has changed, since the pointer taken earlier
        // may belong to a card that is gone.
        QTRY_VERIFY(m_view->card(QStringLiteral("standup")));
        QVERIFY(m_view->card(QStringLiteral("standup"))->isExpanded());
    }

    void leavingTellsNothingAndDropsTheLoad()
    {
        open();
        m_service.server.script("GET", QStringLiteral("/api/calendar"),
            test::later(
                events({ makeEvent("late", "2026-04-01T09:00:00Z", "2026-04-01T10:00:00Z") }), 300ms));
        m_view->shift(1);
        // Hiding must clear the viewing and end the load at once, before the event loop runs
        // again. The wait of 500 ms then outlasts the 300 ms answer, to show that it neither
        // announces anything nor fills in the late event.
        m_view->hide();
        QCOMPARE(m_bindings->viewing(), std::nullopt);
        QVERIFY(!m_view->isLoading());
        QTest::qWait(500);
        QCOMPARE(m_bindings->viewing(), std::nullopt);
        QVERIFY(!ids(m_view->events()).contains(QStringLiteral("late")));
    }
};

// The expected clock times are those of London, so they would not hold in another zone.
WEXA_TEST_MAIN_IN_LONDON(TestDiaryView)
#include "test_diary_view.moc"
