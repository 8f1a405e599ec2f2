/*
 * Checks the diary's date arithmetic, day sorting and wording, and the texts of an event card,
 * without a window or a server. Several tests are table driven: a slot ending in _data fills rows,
 * and Qt Test runs the slot of the matching name once per row. The helpers write moments as local
 * time and read them back as UTC, so an expectation pins down both the wall clock and the offset.
 * The dates cluster around 29 March 2026, when British clocks go forward and a week counted in
 * hours comes out an hour off.
 */
#include "diary/diary_rules.h"
#include "diary/event_card_texts.h"
#include "fixed_zone.h"

#include <QTimeZone>

using namespace wexa;

namespace {

// The title is built from the id, so id A is announced as Event A. The optional parts start unset,
// and rows that need them fill them in afterwards.
DiaryEvent makeEvent(
    const QString& id, const QString& start, const QString& end = QStringLiteral("2026-03-30"))
{
    return DiaryEvent { id, QStringLiteral("Event ") + id, start, end, std::nullopt, std::nullopt,
        std::nullopt };
}

QStringList ids(const QList<DiaryEvent>& events)
{
    QStringList list;
    for (const DiaryEvent& event : events)
        list.append(event.id);
    return list;
}

// No zone is given, so Qt reads the date and time in the zone the process runs in. That ties these
// moments to the London setting: local(2026, 3, 30) is 23:00 UTC on the 29th.
QDateTime local(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

QString utc(const QDateTime& moment) { return moment.toUTC().toString(Qt::ISODate); }

} // namespace

class TestDiaryRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theZoneChangesItsClocks()
    {
        // The fixture itself: the week of 23 March 2026 holds the change.
        QCOMPARE(local(2026, 3, 28, 12).offsetFromUtc(), 0);
        QCOMPARE(local(2026, 3, 29, 12).offsetFromUtc(), 3600);
    }

    // The window runs from 14 days before the Monday to 21 days after it, counted in calendar
    // days. For Monday 23 March that is 9 March 00:00 GMT to 13 April 00:00 BST, so its end reads
    // 23:00 UTC on 12 April.
    void weekMath_data()
    {
        QTest::addColumn<QDateTime>("anchor");
        QTest::addColumn<QDate>("monday");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // A week holding the change to summer time: its Monday is still in GMT.
        QTest::newRow("wednesday before the change")
            << local(2026, 3, 25, 15) << QDate(2026, 3, 23) << "March 2026"
            << "2026-03-09T00:00:00Z"
            << "2026-04-12T23:00:00Z";
        // Sunday after the change, 00:30 local: still the week of 23 March.
        QTest::newRow("sunday just after midnight")
            << local(2026, 3, 29, 0, 30) << QDate(2026, 3, 23) << "March 2026"
            << "2026-03-09T00:00:00Z"
            << "2026-04-12T23:00:00Z";
        // The week after the change: local midnights are 23:00 UTC, the
        // window starts before the change in GMT.
        QTest::newRow("monday after the change")
            << local(2026, 3, 30, 0, 0) << QDate(2026, 3, 30) << "March 2026"
            << "2026-03-16T00:00:00Z"
            << "2026-04-19T23:00:00Z";
        // A week from one month to the next carries the Monday's month.
        QTest::newRow("week across months") << local(2026, 5, 3, 10) << QDate(2026, 4, 27) << "April 2026"
                                            << "2026-04-12T23:00:00Z"
                                            << "2026-05-17T23:00:00Z";
        QTest::newRow("week across years") << local(2027, 1, 1, 10) << QDate(2026, 12, 28) << "December 2026"
                                           << "2026-12-14T00:00:00Z"
                                           << "2027-01-18T00:00:00Z";
        // The moment given in UTC still counts by the local day.
        QTest::newRow("late utc sunday is a local monday")
            << QDateTime(QDate(2026, 4, 5), QTime(23, 30), QTimeZone::utc()) << QDate(2026, 4, 6)
            << "April 2026"
            << "2026-03-23T00:00:00Z"
            << "2026-04-26T23:00:00Z";
    }
    void weekMath()
    {
        QFETCH(QDateTime, anchor);
        QFETCH(QDate, monday);
        QFETCH(QString, title);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QDateTime start = DiaryRules::weekStart(anchor);
        QCOMPARE(start, monday.startOfDay());
        // QDateTime equality compares instants, whatever zone they are expressed in. The clock
        // reading is checked as well, since a start expressed in UTC would read 23:00 in a summer
        // week.
        QCOMPARE(start.time(), QTime(0, 0));
        QCOMPARE(DiaryRules::title(start), title);
        const QList<QDate> days = DiaryRules::weekDays(start);
        QCOMPARE(days.size(), 7);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(days[i], monday.addDays(i));
        const DiaryRules::LoadWindow window = DiaryRules::loadWindow(start);
        QCOMPARE(utc(window.from), from);
        QCOMPARE(utc(window.to), to);
    }

    // One week on means the same clock reading, not 168 hours: from 25 March 09:15 GMT, 168 hours
    // would land on 1 April at 10:15 BST. The October step back crosses the opposite change, where
    // 168 hours before 00:30 GMT would be 01:30 BST.
    void pagingKeepsTheLocalTimeAcrossTheChange()
    {
        const QDateTime wednesday = local(2026, 3, 25, 9, 15);
        QCOMPARE(DiaryRules::shifted(wednesday, 1), local(2026, 4, 1, 9, 15));
        QCOMPARE(DiaryRules::shifted(wednesday, -1), local(2026, 3, 18, 9, 15));
        QCOMPARE(DiaryRules::shifted(local(2026, 10, 28, 0, 30), -1), local(2026, 10, 21, 0, 30));
    }

    void eventsOfADay_data()
    {
        QTest::addColumn<QList<DiaryEvent>>("events");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("expected");
        const QDate monday(2026, 3, 30);
        // The all-day events are mixed in with the timed ones and late precedes early, so the
        // input order cannot pass by accident. allA stays ahead of allB because that is how they
        // came in.
        QTest::newRow("all day first in the service's order, then by start") << QList<DiaryEvent> {
            makeEvent("late", "2026-03-30T15:00:00+01:00"), makeEvent("allA", "2026-03-30"),
            makeEvent("early", "2026-03-30T08:00:00+01:00"), makeEvent("allB", "2026-03-30")
        } << monday << QStringList { "allA", "allB", "early", "late" };
        // 09:00Z and 10:00+01:00 are the same instant. b comes first in the input and has to stay
        // first, so the sort must be stable and compare instants, not texts or ids.
        QTest::newRow("equal starts keep the service's order") << QList<DiaryEvent> {
            makeEvent("b", "2026-03-30T09:00:00Z"), makeEvent("a", "2026-03-30T10:00:00+01:00")
        } << monday << QStringList { "b", "a" };
        // 23:30 UTC on Sunday is 00:30 BST on Monday.
        QTest::newRow("just after local midnight belongs to the later day") << QList<DiaryEvent> {
            makeEvent("night", "2026-03-29T23:30:00Z"), makeEvent("sunday", "2026-03-29T22:59:00Z")
        } << monday << QStringList { "night" };
        // multi runs from 28 March to 1 April and so spans the Monday, yet it is left out because
        // it is filed under its start day alone.
        QTest::newRow("only the start counts") << QList<DiaryEvent> {
            makeEvent("multi", "2026-03-28", "2026-04-01"), makeEvent("today", "2026-03-30")
        } << monday << QStringList { "today" };
        // 30 February does not exist, a time without an offset names no definite instant, and a
        // word is no date. Each is dropped without disturbing the readable event beside it, whose
        // fraction of a second is accepted.
        QTest::newRow("unreadable starts belong to no day") << QList<DiaryEvent> {
            makeEvent("bad-day", "2026-02-30"), makeEvent("no-zone", "2026-03-30T09:00:00"),
            makeEvent("words", "monday"), makeEvent("ok", "2026-03-30T09:00:00.250Z")
        } << monday << QStringList { "ok" };
    }
    void eventsOfADay()
    {
        QFETCH(QList<DiaryEvent>, events);
        QFETCH(QDate, day);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(DiaryRules::eventsOn(events, day)), expected);
    }

    void subtitle_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none today") << 0 << "today" << QString() << "Nothing on today";
        QTest::newRow("one") << 1 << "today" << QString() << "1 thing on today";
        QTest::newRow("eight on a weekday") << 8 << "Tuesday" << QString() << "8 things on Tuesday";
        QTest::newRow("a problem replaces the count") << 3 << "today"
                                                      << "Can't reach Wexa. Check your connection."
                                                      << "Can't reach Wexa. Check your connection.";
    }
    void subtitle()
    {
        QFETCH(int, count);
        QFETCH(QString, day);
        QFETCH(QString, problem);
        QFETCH(QString, expected);
        // The column holds a plain string, so the optional is rebuilt here. The test is isNull(),
        // not isEmpty(): an empty but non-null text would be passed on as a real problem.
        QCOMPARE(DiaryRules::subtitle(count, day, problem.isNull() ? std::nullopt : std::optional(problem)),
            expected);
    }

    void dayWordNamesTodayOrTheWeekday()
    {
        QCOMPARE(DiaryRules::dayWord(QDate(2026, 3, 30), QDate(2026, 3, 30)), QStringLiteral("today"));
        QCOMPARE(DiaryRules::dayWord(QDate(2026, 3, 31), QDate(2026, 3, 30)), QStringLiteral("Tuesday"));
    }

    void theAnnouncementNamesTheFirstSix()
    {
        QList<DiaryEvent> events { makeEvent("A", "2026-03-30"), makeEvent("B", "2026-03-30") };
        // Hours 8 to 13 add six timed events to the two all-day ones, eight in all. The limit of
        // six then takes A, B and the events from 08:00 to 11:00. The hour is padded because the
        // ISO form needs 08, while the id stays 8.
        for (int hour = 8; hour < 14; ++hour)
            events.append(makeEvent(QString::number(hour),
                QStringLiteral("2026-03-30T%1:00:00+01:00").arg(hour, 2, 10, QLatin1Char('0'))));
        const QList<DiaryEvent> day = DiaryRules::eventsOn(events, QDate(2026, 3, 30));
        QCOMPARE(day.size(), 8);
        const Viewing viewing = DiaryRules::announcement(QDate(2026, 3, 30), day);
        QCOMPARE(viewing.surface, QStringLiteral("Diary"));
        QCOMPARE(viewing.label, QStringLiteral("Monday 30 March"));
        QCOMPARE(viewing.detail,
            QStringLiteral(
                "That day: Event A (all day), Event B (all day), Event 8 (08:00), Event 9 (09:00), "
                "Event 10 (10:00), Event 11 (11:00)."));
        const Viewing empty = DiaryRules::announcement(QDate(2026, 3, 31), {});
        QCOMPARE(empty.label, QStringLiteral("Tuesday 31 March"));
        QCOMPARE(empty.detail, QStringLiteral("Nothing in the diary that day."));
    }

    void cardTexts_data()
    {
        QTest::addColumn<DiaryEvent>("event");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end"); // the second time line, empty for none
        QTest::addColumn<QString>("oneLine");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("join");

        DiaryEvent allDay = makeEvent("all", "2026-03-30", "2026-03-31");
        QTest::newRow("all day") << allDay << "All day"
                                 << ""
                                 << "" << QStringList { "Monday 30 March · all day" } << "";

        // The times are given in UTC and shown in London time, an hour later on this date: 08:30Z
        // becomes 09:30.
        DiaryEvent meeting = makeEvent("m", "2026-03-30T08:30:00Z", "2026-03-30T09:00:00Z");
        meeting.location = QStringLiteral("Lisbon");
        meeting.attendees = 1;
        meeting.conferenceUrl = QStringLiteral("https://meet.example.com/abc");
        QTest::newRow("timed with place, one person and a meeting")
            << meeting << "09:30"
            << "10:00"
            << "Lisbon · 1 attending"
            << QStringList { "Lisbon", "1 person", "Monday 30 March · 09:30 – 10:00" }
            << "https://meet.example.com/abc";

        // An end that cannot be read drops the second time line and the range. Zero attendees
        // still show in the short line but give no people row, and an empty location counts as no
        // place.
        DiaryEvent noEnd = makeEvent("n", "2026-03-30T08:30:00+01:00", "soon");
        noEnd.attendees = 0;
        noEnd.location = QString();
        QTest::newRow("end unreadable, nobody attending, empty place")
            << noEnd << "08:30"
            << ""
            << "0 attending" << QStringList { "Monday 30 March · 08:30" } << "";

        // When the start cannot be read, the full time comes out empty, but the end is still shown
        // by itself.
        DiaryEvent badStart = makeEvent("b", "later", "2026-03-30T10:00:00+01:00");
        badStart.attendees = 3;
        QTest::newRow("start unreadable") << badStart << ""
                                          << "10:00"
                                          << "3 attending" << QStringList { "3 people", "" } << "";

        // An end given as a bare day is read as local midnight at its beginning, so 31 March shows
        // as 00:00.
        DiaryEvent dayEnd = makeEvent("d", "2026-03-30T22:00:00+01:00", "2026-03-31");
        QTest::newRow("end given as a day") << dayEnd << "22:00"
                                            << "00:00"
                                            << "" << QStringList { "Monday 30 March · 22:00 – 00:00" } << "";

        // Only an http or https address that parses gives a join address. The valid https case is
        // in the meeting row above; the one here has a space in its host and must fail despite its
        // scheme.
        const QList<QPair<const char*, QString>> addresses {
            { "http is joined", QStringLiteral("http://meet.example.com/x") },
            { "zoom scheme has no join", QStringLiteral("zoommtg://zoom.us/join?confno=1") },
            { "javascript has no join", QStringLiteral("javascript:alert(1)") },
            { "a file has no join", QStringLiteral("file:///etc/passwd") },
            { "no scheme has no join", QStringLiteral("meet.example.com/x") },
            { "malformed has no join", QStringLiteral("https://exa mple.com") },
            { "empty has no join", QString() },
        };
        for (const auto& [name, address] : addresses) {
            DiaryEvent call = makeEvent("c", "2026-03-30T09:00:00+01:00", "2026-03-30T09:30:00+01:00");
            call.conferenceUrl = address;
            QTest::newRow(name) << call << "09:00"
                                << "09:30"
                                << "" << QStringList { "Monday 30 March · 09:00 – 09:30" }
                                << (address.startsWith(QLatin1String("http:")) ? address : QString());
        }
    }
    void cardTexts()
    {
        QFETCH(DiaryEvent, event);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, oneLine);
        QFETCH(QStringList, rows);
        QFETCH(QString, join);
        const EventCardTexts texts = EventCardTexts::of(event);
        QCOMPARE(texts.startText, start);
        QCOMPARE(texts.showsEnd ? *texts.endText : QString(), end);
        QCOMPARE(texts.oneLine.value_or(QString()), oneLine);
        // place and people are skipped when unset, but fullTime is appended even when empty, so
        // the unreadable start expects an empty last row.
        QStringList shown;
        for (const auto& row : { texts.place, texts.people })
            if (row)
                shown.append(*row);
        shown.append(texts.fullTime);
        QCOMPARE(shown, rows);
        QCOMPARE(texts.joinAddress ? texts.joinAddress->toString() : QString(), join);
    }
};

WEXA_TEST_MAIN_IN_LONDON(TestDiaryRules)
#include "test_diary_rules.moc"
