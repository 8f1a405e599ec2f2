#include "signed_in_service.h"

#include "client/booking_client.h"

#include "fake_booking_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;
using Failure = BookingClient::Failure;
using DayHours = BookingConfig::DayHours;

class TestBookingService : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    // Built on the server inside m_service, so it is declared after it and goes first when members
    // are destroyed in reverse order.
    std::unique_ptr<FakeBookingService> m_standIn;

    test::SignedInService& service() { return *m_service; }
    // Each call makes a new client over the one session. In
    // test::waitFor(booking().availability()) the temporary client lives until the whole
    // expression ends, so it outlasts the wait.
    BookingClient booking() { return BookingClient(service().session); }

    // The body goes out as application/json whatever it holds, so rows with empty or odd bodies
    // test the parsing and not the content type.
    void script(const QByteArray& method, const QString& path, const QByteArray& body, int status = 200)
    {
        service().server.script(method, path, FakeReply::text(status, body, "application/json"));
    }

    // The end is only the start text with +30 added, not a real time: slot("09:00") has the end
    // 09:00+30 and the label 09:00. The client has to hand these texts on unparsed, so the JSON in
    // the rows must spell them the same way.
    static BookingSlot slot(const QString& start)
    {
        return BookingSlot { start, start + "+30", start.right(5) };
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<test::SignedInService>();
        m_standIn = std::make_unique<FakeBookingService>(service().server);
    }
    void init() { service().reset(); }
    void cleanupTestCase()
    {
        m_standIn.reset();
        m_service.reset();
    }

    void readsThePageLeniently_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Availability>("expected");

        const Availability defaults;
        QTest::newRow("empty object gives the defaults") << QByteArray("{}") << defaults;
        Availability off = defaults;
        off.enabled = false;
        QTest::newRow("enabled false") << QByteArray(R"({"enabled":false})") << off;
        QTest::newRow("enabled as text keeps true") << QByteArray(R"({"enabled":"no"})") << defaults;
        QTest::newRow("length as text keeps 30") << QByteArray(R"({"durationMins":"45"})") << defaults;

        Availability full = defaults;
        full.days = { BookingDay { "2025-03-10", "Mon", "10", "Mar", { slot("09:00"), slot("10:00") } },
            BookingDay { "2025-03-11", "Tue", "11", "Mar", { slot("11:00") } } };
        full.timezone = QStringLiteral("Europe/Lisbon");
        full.googleConnected = true;
        full.title = QStringLiteral("Call");
        full.durationMins = 45;
        full.location = QStringLiteral("phone");
        full.message = QStringLiteral("Hi");
        const QByteArray day1
            = R"({"date":"2025-03-10","weekday":"Mon","dayNum":"10","month":"Mar","slots":[)"
              R"({"startISO":"09:00","endISO":"09:00+30","label":"09:00"},)"
              R"({"startISO":"10:00","endISO":"10:00+30","label":"10:00"}]})";
        const QByteArray day2
            = R"({"date":"2025-03-11","weekday":"Tue","dayNum":"11","month":"Mar","slots":[)"
              R"({"startISO":"11:00","endISO":"11:00+30","label":"11:00"}]})";
        QTest::newRow("every field") << QByteArray(R"({"days":[)" + day1 + "," + day2
            + R"(],"timezone":"Europe/Lisbon","googleConnected":true,"title":"Call",)"
              R"("durationMins":45,"location":"phone","message":"Hi"})")
                                     << full;

        // A slot or a day that does not read costs only itself.
        Availability partial = full;
        // The second day loses its only slot but stays on the page with an empty list.
        partial.days[1].slots.clear();
        QByteArray badSlot = day2;
        // The comma goes with the key, so the slot is still valid JSON:
        // {"startISO":"11:00","endISO":"11:00+30"}. replace() does nothing when the text is not
        // found, so this must match day2 to the character.
        badSlot.replace(R"(,"label":"11:00")", "");
        QTest::newRow("a slot without label is left out") << QByteArray(R"({"days":[)" + day1 + "," + badSlot
            + R"(],"timezone":"Europe/Lisbon","googleConnected":true,"title":"Call",)"
              R"("durationMins":45,"location":"phone","message":"Hi"})")
                                                          << partial;
        Availability oneDay = full;
        oneDay.days.removeLast();
        QByteArray noSlots = day2;
        // Renaming the key leaves the JSON well formed but the day without slots. Such a day is
        // dropped, while the day above, whose list only lost its bad slot, stayed.
        noSlots.replace("\"slots\"", "\"times\"");
        QTest::newRow("a day without slots is left out") << QByteArray(R"({"days":[)" + day1 + "," + noSlots
            + R"(],"timezone":"Europe/Lisbon","googleConnected":true,"title":"Call",)"
              R"("durationMins":45,"location":"phone","message":"Hi"})")
                                                         << oneDay;
        Availability noDays = defaults;
        noDays.title = QStringLiteral("T");
        QTest::newRow("days not a list") << QByteArray(R"({"days":{},"title":"T"})") << noDays;
    }

    void readsThePageLeniently()
    {
        QFETCH(QByteArray, body);
        QFETCH(Availability, expected);
        script("GET", QStringLiteral("/api/booking/availability"), body);
        const auto page = test::waitFor(booking().availability());
        QVERIFY(page.ok());
        QCOMPARE(page->days.size(), expected.days.size());
        QVERIFY(page.value() == expected);
    }

    void anUnreadablePageIsAFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Failure>("expected");
        // The JSON is valid but its top level is not an object. That fails, while the empty object
        // in the test above gives defaults.
        QTest::newRow("a list") << 200 << QByteArray("[]")
                                << Failure::server(QStringLiteral("Couldn't load your open times."));
        QTest::newRow("empty") << 200 << QByteArray()
                               << Failure::server(QStringLiteral("Couldn't load your open times."));
        // The body would pass as an empty page, so the status alone makes this fail, and with a
        // different text from an unreadable body.
        QTest::newRow("500") << 500 << QByteArray("{}")
                             << Failure::server(QStringLiteral("Wexa couldn't fetch that."));
    }

    void anUnreadablePageIsAFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Failure, expected);
        script("GET", QStringLiteral("/api/booking/availability"), body, status);
        QCOMPARE(test::waitFor(booking().availability()).error(), expected);
    }

    void readsTheSettings_data()
    {
        QTest::addColumn<QByteArray>("body");
        // There are two layers: the call can succeed and still hold nothing. A reply without a
        // settings object gives an empty optional, not a Failure.
        QTest::addColumn<std::optional<BookingConfig>>("expected");

        const BookingConfig defaults;
        QTest::newRow("empty settings give the defaults")
            << QByteArray(R"({"settings":{}})") << std::optional(defaults);
        QTest::newRow("no settings") << QByteArray("{}") << std::optional<BookingConfig>();
        QTest::newRow("settings null")
            << QByteArray(R"({"settings":null})") << std::optional<BookingConfig>();
        QTest::newRow("settings a list")
            << QByteArray(R"({"settings":[]})") << std::optional<BookingConfig>();

        BookingConfig twoDays = defaults;
        // A day's number falls back to its place in the list. {"on":true} comes first and gets day
        // 0 with 09:00 to 17:00; {"start":"10:00"} comes second and gets day 1, off, with 10:00 to
        // 17:00.
        twoDays.days = { DayHours { 0, true, "09:00", "17:00" }, DayHours { 1, false, "10:00", "17:00" } };
        QTest::newRow("days fill in their own defaults")
            << QByteArray(R"({"settings":{"days":[{"on":true},{"start":"10:00"}]}})")
            << std::optional(twoDays);
        // Days are read all or nothing here: the 5 also discards the good day before it, though
        // the slug is kept. The availability page drops only the bad day.
        BookingConfig kept = defaults;
        kept.slug = QStringLiteral("ada");
        QTest::newRow("a day that is not an object empties the week")
            << QByteArray(R"({"settings":{"slug":"ada","days":[{"on":true},5]}})") << std::optional(kept);
        BookingConfig nine = defaults;
        // The list is not cut to a week. Nine empty objects become days 0 to 8, each off from
        // 09:00 to 17:00.
        for (int i = 0; i < 9; ++i)
            nine.days.append(DayHours { i, false, "09:00", "17:00" });
        QTest::newRow("nine days stay nine")
            << QByteArray(R"({"settings":{"days":[{},{},{},{},{},{},{},{},{}]}})") << std::optional(nine);
        // Filled by position, so the order must follow the members of BookingConfig. The empty
        // braces are the days, which the body does not send.
        BookingConfig full { true, "ada", "Call", "Hello", 45, 5, 2, 3, 7, {}, false, "12:00", "12:30",
            "in_person", "Mill St" };
        QTest::newRow("every field") << QByteArray(
            R"({"settings":{"enabled":true,"slug":"ada","title":"Call","blurb":"Hello",)"
            R"("durationMins":45,"bufferMins":5,"minNoticeHours":2,"maxPerDay":3,"horizonDays":7,)"
            R"("breakOn":false,"breakStart":"12:00","breakEnd":"12:30","location":"in_person",)"
            R"("locationDetail":"Mill St"}})")
                                     << std::optional(full);
        // No value is converted: 1 is not true, 4.5 is not rounded to a whole number and 13 does
        // not become text. The valid title shows that the rest is still read.
        BookingConfig wrongTypes = defaults;
        wrongTypes.title = QStringLiteral("T");
        QTest::newRow("values of the wrong type keep their defaults")
            << QByteArray(R"({"settings":{"enabled":1,"durationMins":4.5,"breakStart":13,"title":"T"}})")
            << std::optional(wrongTypes);
    }

    void readsTheSettings()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<BookingConfig>, expected);
        script("GET", QStringLiteral("/api/booking/settings"), body);
        const auto settings = test::waitFor(booking().bookingSettings());
        QVERIFY(settings.ok());
        QCOMPARE(settings->has_value(), expected.has_value());
        QVERIFY(settings.value() == expected);
    }

    void savesTheGivenBytes()
    {
        script("PATCH", QStringLiteral("/api/booking/settings"), R"({"settings":{"durationMins":45}})");
        // The space after the colon matters: parsing the JSON and writing it again in compact form
        // would drop it, so the body check below proves that the bytes go out untouched.
        const QByteArray change = R"({"durationMins": 45})";
        const auto saved = test::waitFor(booking().saveBookingConfig(change));
        QVERIFY(saved.ok());
        QCOMPARE(saved.value()->durationMins, 45);
        const FakeRequest request = service().serviceRequests().value(0);
        QCOMPARE(request.method, QByteArray("PATCH"));
        QCOMPARE(request.body, change);

        script("PATCH", QStringLiteral("/api/booking/settings"), R"({"error":"Too long."})", 422);
        QCOMPARE(test::waitFor(booking().saveBookingConfig(change)).error(),
            Failure::server(QStringLiteral("Too long.")));
    }

    void checksAndClaimsTheHandle_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<SlugCheck>>("check");

        // SlugCheck holds available, reason and url in this order, and a reply may leave out each
        // of them. A missing available counts as false, as in the next row.
        QTest::newRow("available") << QByteArray(R"({"available":true})")
                                   << std::optional(SlugCheck { true, {}, {} });
        QTest::newRow("a reason") << QByteArray(R"({"reason":"taken"})")
                                  << std::optional(SlugCheck { false, QStringLiteral("taken"), {} });
        QTest::newRow("everything") << QByteArray("{\"available\":true,\"url\":\"https://w.test/b/ada\"}")
                                    << std::optional(
                                           SlugCheck { true, {}, QStringLiteral("https://w.test/b/ada") });
        // An empty body is a successful call with no answer, unlike the availability page, where
        // it is a failure.
        QTest::newRow("empty body") << QByteArray() << std::optional<SlugCheck>();
    }

    void checksAndClaimsTheHandle()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<SlugCheck>, check);
        script("GET", QStringLiteral("/api/booking/settings"), body);
        script("POST", QStringLiteral("/api/booking/settings"), R"({"ok":true,"slug":"a+b"})");
        const auto checked = test::waitFor(booking().checkSlug(QStringLiteral("a+b&c")));
        QVERIFY(checked.ok());
        QVERIFY(checked.value() == check);
        const auto claimed = test::waitFor(booking().claimSlug(QStringLiteral("a+b")));
        QCOMPARE(claimed.value(), std::optional(SlugClaim { true, QStringLiteral("a+b"), {}, {} }));

        const auto requests = service().serviceRequests();
        // Plus and ampersand have meanings in a query. Unescaped, a+b&c would split into
        // checkSlug=a+b and a second key c, and the plus could be read as a space. Getting the
        // whole text back shows that it was escaped.
        QCOMPARE(requests[0].queryValue(QStringLiteral("checkSlug")), QStringLiteral("a+b&c"));
        QCOMPARE(requests[1].json(), (QJsonObject { { QStringLiteral("slug"), QStringLiteral("a+b") } }));
    }

    void aBookingIsWhatTheReplyCarries_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<MadeBooking>>("expected");

        const MadeBooking made { QStringLiteral("Tue 10:00"), {}, false, {} };
        QTest::newRow("ok with a booking that holds only when")
            << QByteArray(R"({"ok":true,"booking":{"when":"Tue 10:00"}})") << std::optional(made);
        QTest::newRow("a booking without ok")
            << QByteArray(R"({"booking":{"when":"Tue 10:00"}})") << std::optional(made);
        QTest::newRow("everything") << QByteArray(
            "{\"ok\":true,\"booking\":{\"when\":\"W\",\"meetLink\":\"https://"
            "m.test\",\"contactCreated\":true,\"prep\":[\"a\",\"b\"]}}")
                                    << std::optional(MadeBooking {
                                           "W", QStringLiteral("https://m.test"), true, { "a", "b" } });
        // The booking decides, not ok: with ok false and a booking the client still reports it as
        // made.
        QTest::newRow("ok false with a booking: made all the same")
            << QByteArray(R"({"ok":false,"booking":{"when":"Tue 10:00"}})") << std::optional(made);
        QTest::newRow("ok false alone") << QByteArray(R"({"ok":false})") << std::optional<MadeBooking>();
        QTest::newRow("ok alone") << QByteArray(R"({"ok":true})") << std::optional<MadeBooking>();
        // ok may be absent or false, but when it is there it must be a boolean, or the whole reply
        // counts as no booking.
        QTest::newRow("ok of the wrong type")
            << QByteArray(R"({"ok":"yes","booking":{"when":"W"}})") << std::optional<MadeBooking>();
        QTest::newRow("booking of the wrong type")
            << QByteArray(R"({"ok":true,"booking":"W"})") << std::optional<MadeBooking>();
        // One number empties the whole prep list, including the valid "a", but does not cost the
        // booking.
        QTest::newRow("prep with a number is empty")
            << QByteArray(R"({"ok":true,"booking":{"when":"W","prep":["a",1]}})")
            << std::optional(MadeBooking { "W", {}, false, {} });
    }

    void aBookingIsWhatTheReplyCarries()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<MadeBooking>, expected);
        script("POST", QStringLiteral("/api/booking/create"), body);
        const auto booked = test::waitFor(
            booking().createBooking(QStringLiteral("2025-03-11T10:00:00Z"), QStringLiteral("Sam"),
                QStringLiteral("sam@example.com"), QString(), QString(), QStringLiteral(" note ")));
        QVERIFY(booked.ok());
        QCOMPARE(booked->has_value(), expected.has_value());
        QVERIFY(booked.value() == expected);
        // The null strings for company and phone must go out as empty text and not be left out,
        // and the spaces around the note must survive. Comparing objects makes the order of keys
        // irrelevant.
        QCOMPARE(service().serviceRequests().value(0).json(),
            (QJsonObject { { "startISO", "2025-03-11T10:00:00Z" }, { "name", "Sam" },
                { "email", "sam@example.com" }, { "company", "" }, { "phone", "" }, { "notes", " note " } }));
    }

    void theStandInKeepsWhatTheClientChanges()
    {
        // The steps below build on this state and on one another: the saved length shows on the
        // page, the claimed handle in the settings, and the booked start disappears.
        m_standIn->seedDemo();
        const auto settings = test::waitFor(booking().bookingSettings());
        QVERIFY(settings.ok() && settings.value());
        QCOMPARE(settings.value()->days.size(), 7);
        QVERIFY(settings.value()->enabled);

        const auto saved
            = test::waitFor(booking().saveBookingConfig(R"({"durationMins":45,"title":"Longer call"})"));
        QCOMPARE(saved.value()->durationMins, 45);
        QCOMPARE(saved.value()->slug, QStringLiteral("demo"));

        QCOMPARE(test::waitFor(booking().checkSlug(QStringLiteral("taken"))).value()->available, false);
        QCOMPARE(test::waitFor(booking().checkSlug(QStringLiteral("ada-l"))).value()->available, true);
        const auto claimed = test::waitFor(booking().claimSlug(QStringLiteral("ada-l")));
        QVERIFY(claimed.value()->ok);
        QCOMPARE(m_standIn->settings().value(QStringLiteral("slug")).toString(), QStringLiteral("ada-l"));

        const auto page = test::waitFor(booking().availability());
        QVERIFY(page.ok());
        QCOMPARE(page->durationMins, 45);
        QCOMPARE(page->title, QStringLiteral("Longer call"));
        QVERIFY(!page->days.isEmpty());
        const QString start = page->days.first().slots.first().startISO;

        const auto booked = test::waitFor(booking().createBooking(start, QStringLiteral("Ada"),
            QStringLiteral("ada@example.com"), QStringLiteral("Engines Ltd"), {}, {}));
        QVERIFY(booked.value());
        QVERIFY(booked.value()->contactCreated);
        QVERIFY(booked.value()->meetLink);
        QCOMPARE(m_standIn->bookings().size(), 1);

        // The time is gone from the page, and a second booking of it fails.
        const auto after = test::waitFor(booking().availability());
        for (const BookingDay& day : after->days) {
            for (const BookingSlot& open : day.slots)
                QVERIFY(open.startISO != start);
        }
        // A taken time is a successful call with no booking in it, not a Failure, so callers must
        // check both.
        const auto again = test::waitFor(booking().createBooking(
            start, QStringLiteral("Bo"), QStringLiteral("bo@example.com"), {}, {}, {}));
        QVERIFY(again.ok());
        QVERIFY(!again.value());
    }
};

QTEST_GUILESS_MAIN(TestBookingService)
#include "test_booking_service.moc"
