#include "signed_in_service.h"

#include "client/settings_client.h"

#include "fake_settings_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;
using Failure = SettingsClient::Failure;

namespace {

// The client's own texts. The tests expect them whatever the service says, so text from a reply
// does not reach the user here.
const QString kLoadFailed = QStringLiteral("Couldn't load your settings.");
const QString kSaveFailed = QStringLiteral("Couldn't save that.");

} // namespace

class TestSettingsService : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    // Built on the server inside m_service, so it must be destroyed first. The declaration order
    // and cleanupTestCase() both see to that.
    std::unique_ptr<FakeSettingsService> m_standIn;

    test::SignedInService& service() { return *m_service; }
    // Makes a new client for every call, so nothing but the session is shared between calls.
    SettingsClient settingsClient() { return SettingsClient(service().session); }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<test::SignedInService>();
        m_standIn = std::make_unique<FakeSettingsService>(service().server);
    }
    // QTest calls this before every test and also before each data row, so a reply scripted for
    // one row is meant for that row only.
    void init() { service().reset(); }
    void cleanupTestCase()
    {
        m_standIn.reset();
        m_service.reset();
    }

    void readsTheSettingsStrictly_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<WexaSettings>>("expected"); // absent: the load fails

        // A fragment without outer braces, holding the three lists. Rows place it inside a
        // settings object, with or without text fields before it.
        const QByteArray lists
            = R"("mutedSenders":[],"vipSenders":["v@x.test"],"myContext":[{"label":"Home","value":"Bristol"}])";
        // The text fields stay unset, so this row also shows that they may be missing from the
        // body without failing the load.
        WexaSettings listsOnly;
        listsOnly.vipSenders = { QStringLiteral("v@x.test") };
        listsOnly.myContext = { { QStringLiteral("Home"), QStringLiteral("Bristol") } };
        QTest::newRow("the lists alone")
            << QByteArray(R"({"settings":{)" + lists + "}}") << std::optional(listsOnly);
        WexaSettings full = listsOnly;
        full.displayName = QStringLiteral("Ada");
        full.signature = QStringLiteral("<p>Ada</p>");
        full.timezone = QStringLiteral("Europe/London");
        // currency is null in the body and unset in the expected value: null reads the same as a
        // missing field.
        QTest::newRow("texts, one null") << QByteArray(
            R"({"settings":{"displayName":"Ada","signature":"<p>Ada</p>","timezone":"Europe/London",)"
            R"("currency":null,)"
            + lists + "}}") << std::optional(full);
        // A list that is missing fails the whole load. The rows after it do the same for an
        // incomplete pair and for values of the wrong type, so no partly read settings are
        // returned.
        QTest::newRow("no context") << QByteArray(R"({"settings":{"mutedSenders":[],"vipSenders":[]}})")
                                    << std::optional<WexaSettings>();
        QTest::newRow("a pair without value") << QByteArray(
            R"({"settings":{"mutedSenders":[],"vipSenders":[],"myContext":[{"label":"Home"}]}})")
                                              << std::optional<WexaSettings>();
        QTest::newRow("a number for the time zone")
            << QByteArray(R"({"settings":{"timezone":1,)" + lists + "}}") << std::optional<WexaSettings>();
        QTest::newRow("a sender that is not text")
            << QByteArray(R"({"settings":{"mutedSenders":[1],"vipSenders":[],"myContext":[]}})")
            << std::optional<WexaSettings>();
        QTest::newRow("empty object") << QByteArray("{}") << std::optional<WexaSettings>();
        QTest::newRow("not JSON") << QByteArray("<html>") << std::optional<WexaSettings>();
    }

    void readsTheSettingsStrictly()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<WexaSettings>, expected);
        service().server.script(
            "GET", QStringLiteral("/api/settings"), FakeReply::text(200, body, "application/json"));
        const auto settings = test::waitFor(settingsClient().settings());
        if (expected) {
            QVERIFY(settings.ok());
            QVERIFY(settings.value() == *expected);
        } else {
            // The status was 200, yet a body that can't be read is reported as a server failure
            // with the fixed loading text.
            QCOMPARE(settings.error(), Failure::server(kLoadFailed));
        }
    }

    void savingHasItsOwnFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<Failure>>("expected"); // absent: saved

        // Saving is judged by the status alone. This row has no body and the next has one that
        // isn't JSON, and both count as saved.
        QTest::newRow("204 without a body") << 204 << QByteArray() << std::optional<Failure>();
        QTest::newRow("200 with anything") << 200 << QByteArray("not json") << std::optional<Failure>();
        // WexaAPI's helpers report 401 and 403 as signed out. Saving settings does not, and treats
        // them like any other refusal.
        QTest::newRow("401 is not signed out")
            << 401 << QByteArray() << std::optional(Failure::server(kSaveFailed));
        QTest::newRow("403 is not signed out")
            << 403 << QByteArray() << std::optional(Failure::server(kSaveFailed));
        QTest::newRow("the service's words are not used")
            << 422 << QByteArray(R"({"error":"Bad zone"})") << std::optional(Failure::server(kSaveFailed));
    }

    void savingHasItsOwnFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(std::optional<Failure>, expected);
        service().server.script(
            "PATCH", QStringLiteral("/api/settings"), FakeReply::text(status, body, "application/json"));
        // The space before the colon is deliberate. Parsing and writing the JSON again would drop
        // it, so the comparison at the end proves that the bytes are sent untouched.
        const QByteArray bytes = "{\"signature\" : \"<p>Hi</p>\"}";
        const auto saved = test::waitFor(settingsClient().saveSettings(bytes));
        if (expected)
            QCOMPARE(saved.error(), *expected);
        else
            QVERIFY(saved.ok());
        const FakeRequest request = service().serviceRequests().value(0);
        QCOMPARE(request.method, QByteArray("PATCH"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.body, bytes);
    }

    void savingWithoutAnswerOrTokenFails()
    {
        service().server.script("PATCH", QStringLiteral("/api/settings"), FakeReply::dropped());
        QCOMPARE(test::waitFor(settingsClient().saveSettings("{}")).error(), Failure::offline());

        // Without a refresh token no ID token can be obtained, so the failure changes from offline
        // to signed out.
        service().keychain.remove(Session::kRefreshAccount);
        // Forgets the PATCH that was dropped above; otherwise the check that nothing was sent
        // would see it.
        service().server.clearRequests();
        QCOMPARE(test::waitFor(settingsClient().saveSettings("{}")).error(), Failure::signedOut());
        QVERIFY(service().serviceRequests().isEmpty());
    }

    void theStandInKeepsEachSection()
    {
        m_standIn->seedDemo();
        // The starting state is read through the client, so the expected result can be built from
        // it without repeating the demo data.
        const auto before = test::waitFor(settingsClient().settings());
        QVERIFY(before.ok());
        QCOMPARE(before->displayName, std::optional(QStringLiteral("Alex")));

        const QJsonObject general { { QStringLiteral("displayName"), QStringLiteral("Ada") },
            { QStringLiteral("timezone"), QStringLiteral("Europe/Paris") },
            { QStringLiteral("currency"), QStringLiteral("EUR") } };
        QVERIFY(test::waitFor(settingsClient().saveSettings(QJsonDocument(general).toJson())).ok());
        const QJsonObject context { { QStringLiteral("myContext"),
            QJsonArray { QJsonObject { { QStringLiteral("label"), QStringLiteral("Office") },
                { QStringLiteral("value"), QStringLiteral("Lyon") } } } } };
        QVERIFY(test::waitFor(settingsClient().saveSettings(QJsonDocument(context).toJson())).ok());
        // A text where a list belongs is refused. The final comparison also proves that the
        // refused save left the senders as they were.
        QCOMPARE(test::waitFor(settingsClient().saveSettings(R"({"vipSenders":"all"})")).error(),
            Failure::server(kSaveFailed));

        const auto after = test::waitFor(settingsClient().settings());
        QVERIFY(after.ok());
        // Starts from the first reading and changes only the saved fields. The signature and both
        // sender lists must therefore survive, which fails if a save replaces all the settings.
        WexaSettings expected = before.value();
        expected.displayName = QStringLiteral("Ada");
        expected.timezone = QStringLiteral("Europe/Paris");
        expected.currency = QStringLiteral("EUR");
        expected.myContext = { { QStringLiteral("Office"), QStringLiteral("Lyon") } };
        QVERIFY(after.value() == expected);
    }
};

QTEST_GUILESS_MAIN(TestSettingsService)
#include "test_settings_service.moc"
