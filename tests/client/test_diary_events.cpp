#include "signed_in_service.h"

#include "client/diary_client.h"

#include "fake_diary_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace wexa;
using namespace wexa::fake;
using Failure = DiaryClient::Failure;
using Moment = DiaryEvent::Moment;

class TestDiaryEvents : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    std::unique_ptr<FakeDiaryService> m_standIn;

    test::SignedInService& service() { return *m_service; }

    // The period does not matter, as the reply is scripted, so both ends are simply the current
    // time.
    QStringList eventIds(const QByteArray& body)
    {
        service().server.script(
            "GET", QStringLiteral("/api/calendar"), FakeReply::text(200, body, "application/json"));
        const auto events
            = test::waitFor(DiaryClient(service().session)
                                .events(QDateTime::currentDateTime(), QDateTime::currentDateTime()));
        // QVERIFY returns without a value, which does not compile in a function returning a list.
        // qFatal ends the program with the error text instead.
        if (!events)
            qFatal("events failed: %s", qPrintable(events.error().text()));
        QStringList ids;
        for (const DiaryEvent& event : events.value())
            ids << event.id;
        return ids;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<test::SignedInService>();
        m_standIn = std::make_unique<FakeDiaryService>(service().server);
    }
    void init() { service().reset(); }
    void cleanupTestCase()
    {
        m_standIn.reset();
        m_service.reset();
    }

    void readsDateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Moment>>("expected");

        // Gives a timed moment in UTC, so a row's expected hour is its text with the offset taken
        // away: 09:30 at +02:00 becomes 07:30, and 04:00 at -05:30 becomes 09:30.
        const auto utc = [](int h, int m, int s, int ms) {
            return std::optional(
                Moment { QDateTime(QDate(2025, 3, 10), QTime(h, m, s, ms), Qt::UTC), false });
        };
        const std::optional<Moment> absent;
        // The test runs in New York time (see main), four hours behind UTC on that day.
        QTest::newRow("a day is the local start of that day")
            << QStringLiteral("2025-03-10")
            << std::optional(Moment { QDateTime(QDate(2025, 3, 10), QTime(4, 0), Qt::UTC), true });
        QTest::newRow("Z") << QStringLiteral("2025-03-10T09:30:00Z") << utc(9, 30, 0, 0);
        QTest::newRow("fraction and offset")
            << QStringLiteral("2025-03-10T09:30:00.250+02:00") << utc(7, 30, 0, 250);
        QTest::newRow("negative offset") << QStringLiteral("2025-03-10T04:00:00-05:30") << utc(9, 30, 0, 0);
        // Digits after the third are cut off, so .123456789 is 123 milliseconds.
        QTest::newRow("long fraction to milliseconds")
            << QStringLiteral("2025-03-10T09:30:00.123456789Z") << utc(9, 30, 0, 123);
        // The digit is a fraction of a second, not a count: .5 is 500 milliseconds and not 5.
        QTest::newRow("one fraction digit") << QStringLiteral("2025-03-10T09:30:00.5Z") << utc(9, 30, 0, 500);
        QTest::newRow("no zone") << QStringLiteral("2025-03-10T09:30:00") << absent;
        QTest::newRow("ten characters, not a day") << QStringLiteral("10/03/2025") << absent;
        QTest::newRow("short day") << QStringLiteral("2025-3-10") << absent;
        QTest::newRow("no such day") << QStringLiteral("2025-02-30") << absent;
        QTest::newRow("no seconds") << QStringLiteral("2025-03-10T09:30Z") << absent;
        QTest::newRow("space for T") << QStringLiteral("2025-03-10 09:30:00Z") << absent;
        // 24:00:00 is a known way to write the midnight that ends a day, but it is turned down
        // here.
        QTest::newRow("hour 24") << QStringLiteral("2025-03-10T24:00:00Z") << absent;
        QTest::newRow("offset without colon") << QStringLiteral("2025-03-10T09:30:00+0200") << absent;
        QTest::newRow("empty fraction") << QStringLiteral("2025-03-10T09:30:00.Z") << absent;
        // In a regular expression, $ also matches before a final line break, so a pattern that
        // relies on it alone would let this through.
        QTest::newRow("a day with a line break") << QStringLiteral("2025-03-10\n") << absent;
        QTest::newRow("a day with a space") << QStringLiteral(" 2025-03-10") << absent;
        // These are digits to Unicode and to QChar::isDigit, but only 0 to 9 count.
        QTest::newRow("other digits") << QStringLiteral("٢٠٢٥-03-10") << absent;
        QTest::newRow("empty") << QString() << absent;
    }

    void readsDateTexts()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Moment>, expected);
        const std::optional<Moment> parsed = DiaryEvent::parse(text);
        QCOMPARE(parsed.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(parsed->allDay, expected->allDay);
            // Compares the instant. The zone attached to the two values may differ, since a plain
            // day is read in local time and the expected value is in UTC.
            QCOMPARE(parsed->date.toMSecsSinceEpoch(), expected->date.toMSecsSinceEpoch());
        }
    }

    void readsTheEventsThatDecode_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");

        QTest::newRow("empty list") << QByteArray(R"({"events":[]})") << QStringList();
        // With status 200, a body without a usable list gives an empty diary instead of a failure,
        // even one that is not JSON.
        QTest::newRow("no envelope") << QByteArray("{}") << QStringList();
        QTest::newRow("events null") << QByteArray(R"({"events":null})") << QStringList();
        QTest::newRow("events not a list") << QByteArray(R"({"events":{"id":"a"}})") << QStringList();
        QTest::newRow("not JSON") << QByteArray("nope") << QStringList();
        QTest::newRow("an event without end is left out, the others stay") << QByteArray(
            R"({"events":[{"id":"a","title":"A","start":"s","end":"e"},)"
            R"({"id":"b","title":"B","start":"s"},)"
            R"({"id":"c","title":"C","start":"s","end":"e"}]})") << QStringList { "a", "c" };
        // Attendees may be null or absent, but a number written as text drops the event.
        QTest::newRow("attendees as text is left out")
            << QByteArray(R"({"events":[{"id":"a","title":"A","start":"s","end":"e","attendees":"3"},)"
                          R"({"id":"b","title":"B","start":"s","end":"e","attendees":3}]})")
            << QStringList { "b" };
    }

    void readsTheEventsThatDecode()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        QCOMPARE(eventIds(body), ids);
    }

    void readsEveryField()
    {
        service().server.script("GET", QStringLiteral("/api/calendar"),
            FakeReply::text(200,
                R"({"events":[{"id":"a","title":"A","start":"2025-03-10","end":"2025-03-11","attendees":null},)"
                "{\"id\":\"b\",\"title\":\"B\",\"start\":\"s\",\"end\":\"e\",\"location\":\"Room "
                "4\",\"conferenceUrl\":\"https://m.test/x\",\"attendees\":5,\"extra\":1}]}",
                "application/json"));
        const auto events
            = test::waitFor(DiaryClient(service().session)
                                .events(QDateTime::currentDateTime(), QDateTime::currentDateTime()));
        QVERIFY(events.ok());
        QCOMPARE(events->size(), 2);
        // Null attendees and absent location and link all become nullopt, and the dates stay the
        // texts that were sent.
        QCOMPARE(events->at(0),
            (DiaryEvent { "a", "A", "2025-03-10", "2025-03-11", std::nullopt, std::nullopt, std::nullopt }));
        QCOMPARE(events->at(1),
            (DiaryEvent {
                "b", "B", "s", "e", QStringLiteral("Room 4"), QStringLiteral("https://m.test/x"), 5 }));
    }

    void asksForThePeriodInUtcWholeSeconds()
    {
        service().server.script("GET", QStringLiteral("/api/calendar"), FakeReply::text(200, "{}"));
        // Midnight at two hours ahead of UTC is 22:00 the day before, hence 2025-03-09T22:00:00Z.
        const QDateTime from(QDate(2025, 3, 10), QTime(0, 0), Qt::OffsetFromUTC, 2 * 3600);
        // New York is four hours behind UTC on this date, so this is 03:59:59.999 on the 17th. The
        // milliseconds are cut, not rounded, or it would become 04:00:00.
        const QDateTime to(QDate(2025, 3, 16), QTime(23, 59, 59, 999), QTimeZone("America/New_York"));
        QVERIFY(test::waitFor(DiaryClient(service().session).events(from, to)).ok());
        const FakeRequest request = service().serviceRequests().value(0);
        QCOMPARE(request.queryValue(QStringLiteral("from")), QStringLiteral("2025-03-09T22:00:00Z"));
        QCOMPARE(request.queryValue(QStringLiteral("to")), QStringLiteral("2025-03-17T03:59:59Z"));
    }

    void failuresReachTheCaller()
    {
        // The body is a valid empty diary, so the 401 alone must decide.
        service().server.script(
            "GET", QStringLiteral("/api/calendar"), FakeReply::text(401, R"({"events":[]})"));
        QCOMPARE(test::waitFor(DiaryClient(service().session)
                                   .events(QDateTime::currentDateTime(), QDateTime::currentDateTime()))
                     .error(),
            Failure::signedOut());
    }

    void theStandInServesTheDemoWeek()
    {
        m_standIn->seedDemo();
        const QDate today = QDate::currentDate();
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday. On a Wednesday this adds 1 - 3 = -2
        // days, on a Monday 0 and on a Sunday -6.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        const auto week = test::waitFor(
            DiaryClient(service().session).events(monday.startOfDay(), monday.addDays(7).startOfDay()));
        QVERIFY(week.ok());
        QVERIFY(week->size() >= 7);
        int allDay = 0;
        for (const DiaryEvent& event : week.value()) {
            const auto start = DiaryEvent::parse(event.start);
            const auto end = DiaryEvent::parse(event.end);
            QVERIFY2(start && end, qPrintable(event.start + QLatin1Char(' ') + event.end));
            QVERIFY(start->date < end->date);
            allDay += start->allDay;
        }
        QVERIFY(allDay >= 2);

        // Thursday alone: the conference that spans it and the release that
        // runs into Friday, nothing of Wednesday.
        const QDate thursday = monday.addDays(3);
        const auto one = test::waitFor(
            DiaryClient(service().session).events(thursday.startOfDay(), thursday.addDays(1).startOfDay()));
        QStringList ids;
        for (const DiaryEvent& event : one.value())
            ids << event.id;
        QCOMPARE(ids, (QStringList { "ev-conference", "ev-release" }));
    }
};

int main(int argc, char* argv[])
{
    // Days are read in the user's time zone; pin one that is not UTC.
    qputenv("TZ", "America/New_York");
    // Makes the C library read the TZ just set. It has to happen before dates are used, or the
    // all-day row, which expects 04:00 UTC, would depend on the machine.
    tzset();
    QCoreApplication app(argc, argv);
    TestDiaryEvents test;
    // The number of failed tests becomes the exit code, so 0 means that the run passed.
    return QTest::qExec(&test, argc, argv);
}
#include "test_diary_events.moc"
