#include "signed_in_service.h"

#include "client/inbound_client.h"

#include "fake_inbound_service.h"

#include <QJsonArray>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;
using namespace std::chrono_literals;
using Failure = InboundClient::Failure;

namespace {

// A global, because a Qt message handler is a plain function pointer and can't carry state of its
// own.
QStringList g_logLines;

// Keeps messages of every type, debug output included, since the password must not appear at any
// level.
void keepLogLine(QtMsgType, const QMessageLogContext&, const QString& message) { g_logLines << message; }

} // namespace

class TestInboundAddress : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    // Built on m_service's server, so it has to be released first.
    std::unique_ptr<FakeInboundService> m_standIn;

    test::SignedInService& service() { return *m_service; }
    InboundClient inbound() { return InboundClient(service().session); }

    // The body goes out unchanged and is labelled as JSON even when it isn't, which lets a row
    // send a list, plain words or nothing at all.
    void script(const QByteArray& method, const QString& path, const QByteArray& body, int status = 200)
    {
        service().server.script(method, path, FakeReply::text(status, body, "application/json"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<test::SignedInService>();
        m_standIn = std::make_unique<FakeInboundService>(service().server);
    }
    void init() { service().reset(); }
    void cleanupTestCase()
    {
        m_standIn.reset();
        m_service.reset();
    }

    // Two kinds of empty are told apart. An object with nothing usable gives an InboundAddress
    // with default members, while a body that is no JSON object gives std::nullopt. Both are
    // successful results, as the test requires ok().
    void readsTheAddressLeniently_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<InboundAddress>>("expected");

        QTest::newRow("address and ready, no guide")
            << QByteArray(R"({"address":"ada@in.w.test","ready":true})")
            << std::optional(InboundAddress { "ada@in.w.test", true, {} });
        QTest::newRow("empty object: no address, off, no guide")
            << QByteArray("{}") << std::optional(InboundAddress {});
        // A guide of the wrong type is ignored, and the rest of the reply still counts.
        QTest::newRow("guide as text is no guide")
            << QByteArray(R"({"guide":"see the help"})") << std::optional(InboundAddress {});
        // Here the guide is an object, so it exists, but one number among the steps empties the
        // whole list: "Open settings" is not kept. Half a list of instructions would mislead the
        // user.
        QTest::newRow("guide steps with a number")
            << QByteArray(R"({"guide":{"steps":["Open settings",2]}})")
            << std::optional(InboundAddress { {}, false, ForwardingGuide {} });
        QTest::newRow("whole guide") << QByteArray(
            R"({"address":"a@i.test","ready":false,"guide":{"provider":"Mail","steps":["One","Two"],)"
            "\"settingsUrl\":\"https://m.test/fwd\",\"selfConfirms\":true}}")
                                     << std::optional(InboundAddress { "a@i.test", false,
                                            ForwardingGuide { "Mail", { "One", "Two" },
                                                QStringLiteral("https://m.test/fwd"), true } });
        QTest::newRow("a list") << QByteArray("[]") << std::optional<InboundAddress>();
        QTest::newRow("not JSON") << QByteArray("ok") << std::optional<InboundAddress>();
    }

    void readsTheAddressLeniently()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<InboundAddress>, expected);
        script("GET", QStringLiteral("/api/inbound/address"), body);
        const auto address = test::waitFor(inbound().inboundAddress());
        QVERIFY(address.ok());
        QVERIFY(address.value() == expected);
    }

    void readsChecksClaimsAndTheHandshake()
    {
        // Each call scripts a new reply before asking, so the bodies can be tried one after
        // another within one test.
        const auto check = [&](const QByteArray& body) {
            script("GET", QStringLiteral("/api/inbound/address"), body);
            return test::waitFor(inbound().checkWexaAddress(QStringLiteral("ada"))).value();
        };
        // The text "yes" is not taken for true; the address stays unavailable unless the reply has
        // a real boolean.
        QCOMPARE(check(R"({"available":"yes"})"), std::optional(AddressCheck {}));
        QCOMPARE(check("{}"), std::optional(AddressCheck {}));
        QCOMPARE(check("[]"), std::optional<AddressCheck>());
        QCOMPARE(check(R"({"available":true,"address":"ada@i.test"})"),
            std::optional(AddressCheck { true, {}, QStringLiteral("ada@i.test") }));

        script("POST", QStringLiteral("/api/inbound/address"), R"({"ok":true})");
        QCOMPARE(test::waitFor(inbound().claimWexaAddress(QStringLiteral("ada"))).value(),
            std::optional(AddressClaim { true, {}, {} }));
        script("POST", QStringLiteral("/api/inbound/handshake"), R"({"ok":false,"reason":"No."})");
        QCOMPARE(test::waitFor(inbound().expectFrom(QStringLiteral("ada@example.com"))).value(),
            std::optional(ExpectFrom { false, QStringLiteral("No.") }));

        const auto handshake = [&](const QByteArray& body) {
            script("GET", QStringLiteral("/api/inbound/handshake"), body);
            return test::waitFor(inbound().inboundHandshake()).value();
        };
        QCOMPARE(handshake(R"({"found":true})"), std::optional(InboundHandshake { true, {} }));
        // The number 1 is not true either, so nothing counts as found.
        QCOMPARE(handshake(R"({"found":1})"), std::optional(InboundHandshake {}));
        // An empty body is no object, which differs from an object that says nothing was found.
        QCOMPARE(handshake(""), std::optional<InboundHandshake>());

        // The indexes follow the calls above: 0 to 3 are the checks, 4 is the claim, 5 is
        // expectFrom and 6 to 8 are the handshakes. A call added earlier in the test moves them.
        const auto requests = service().serviceRequests();
        QCOMPARE(requests[0].queryValue(QStringLiteral("check")), QStringLiteral("ada"));
        QCOMPARE(requests[4].json(), (QJsonObject { { QStringLiteral("local"), QStringLiteral("ada") } }));
        QCOMPARE(requests[5].json(),
            (QJsonObject { { QStringLiteral("email"), QStringLiteral("ada@example.com") } }));
    }

    void connectsAMailboxWithTheHostOnlyWhenGiven_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("keys");
        // The key is left out when the host is empty, not sent as "". The expected names are in
        // alphabetical order because QJsonObject::keys() returns them sorted.
        QTest::newRow("no host") << QString() << QStringList { "email", "password" };
        // The host is not trimmed: a single space counts as given and is sent as it is.
        QTest::newRow("a space is a host")
            << QStringLiteral(" ") << QStringList { "email", "host", "password" };
        QTest::newRow("a host") << QStringLiteral("imap.mail.test")
                                << QStringList { "email", "host", "password" };
    }

    void connectsAMailboxWithTheHostOnlyWhenGiven()
    {
        QFETCH(QString, host);
        QFETCH(QStringList, keys);
        // A 204 without a body must be enough for success.
        script("POST", QStringLiteral("/api/connections/imap"), {}, 204);
        QVERIFY(test::waitFor(
            inbound().connectMailbox(QStringLiteral("ada@mail.test"), QStringLiteral("abcd efgh"), host))
                    .ok());
        const QJsonObject body = service().serviceRequests().value(0).json();
        QCOMPARE(body.keys(), keys);
        // The space inside the password has to arrive too; the client must not tidy it up.
        QCOMPARE(body.value(QStringLiteral("password")).toString(), QStringLiteral("abcd efgh"));
        // A missing key reads as an empty string, so this line also holds for the row without a
        // host.
        QCOMPARE(body.value(QStringLiteral("host")).toString(), host);
    }

    // The service's words are shown as they come, except when they would
    // show the app password.
    void theAppPasswordNeverShowsInAFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Failure>("expected");
        QTest::newRow("a refusal is shown")
            << 422 << QByteArray(R"({"error":"The server refused the login."})")
            << Failure::server(QStringLiteral("The server refused the login."));
        // The sentence is replaced as a whole and not just masked, so nothing around the password
        // is shown either.
        QTest::newRow("a refusal that repeats the password is not")
            << 422 << QByteArray(R"({"error":"Login as ada failed with password s3cr3t-pw!"})")
            << Failure::server(QStringLiteral("Wexa couldn't finish that. Try again."));
        QTest::newRow("signed out") << 401 << QByteArray() << Failure::signedOut();
    }

    void theAppPasswordNeverShowsInAFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Failure, expected);
        script("POST", QStringLiteral("/api/connections/imap"), body, status);
        // Lines collected by an earlier row would otherwise be searched again.
        g_logLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
        const auto result = test::waitFor(inbound().connectMailbox(
            QStringLiteral("ada@mail.test"), QStringLiteral("s3cr3t-pw!"), QString()));
        // The handler is put back before the first check, because a failing check returns at once
        // and would leave it installed, swallowing the output of later tests.
        qInstallMessageHandler(previous);
        QCOMPARE(result.error(), expected);
        // std::as_const keeps the range-for from detaching the shared list, which would copy it.
        for (const QString& line : std::as_const(g_logLines))
            QVERIFY(!line.contains(QStringLiteral("s3cr3t-pw!")));
    }

    void signedOutOnEveryOperation()
    {
        // Two methods on two paths cover the five calls below: the address path serves reading,
        // checking and claiming, and the handshake path serves expecting and looking.
        for (const QByteArray method : { "GET", "POST" }) {
            script(method, QStringLiteral("/api/inbound/address"), R"({"error":"x"})", 403);
            script(method, QStringLiteral("/api/inbound/handshake"), R"({"error":"x"})", 403);
        }
        QCOMPARE(test::waitFor(inbound().inboundAddress()).error(), Failure::signedOut());
        QCOMPARE(
            test::waitFor(inbound().checkWexaAddress(QStringLiteral("a"))).error(), Failure::signedOut());
        QCOMPARE(
            test::waitFor(inbound().claimWexaAddress(QStringLiteral("a"))).error(), Failure::signedOut());
        QCOMPARE(test::waitFor(inbound().expectFrom(QStringLiteral("a@b.c"))).error(), Failure::signedOut());
        QCOMPARE(test::waitFor(inbound().inboundHandshake()).error(), Failure::signedOut());
    }

    void theStandInRunsTheWholeSetup()
    {
        m_standIn->setArrivalDelay(0ms);
        QVERIFY(!test::waitFor(inbound().inboundAddress()).value()->address);

        QCOMPARE(test::waitFor(inbound().checkWexaAddress(QStringLiteral("info"))).value()->available, false);
        // A name that can't be had is an ordinary reply with ok false and a reason, not a Failure,
        // so the value can be read here.
        const auto refused = test::waitFor(inbound().claimWexaAddress(QStringLiteral("info")));
        QVERIFY(!refused.value()->ok && refused.value()->reason);
        const auto claimed = test::waitFor(inbound().claimWexaAddress(QStringLiteral("ada.l")));
        QCOMPARE(claimed.value()->address, std::optional(QStringLiteral("ada.l@in.wexa.test")));

        const auto address = test::waitFor(inbound().inboundAddress());
        QCOMPARE(address.value()->address, std::optional(QStringLiteral("ada.l@in.wexa.test")));
        QVERIFY(address.value()->guide && !address.value()->guide->steps.isEmpty());
        // Claiming gives an address and a guide, but it isn't ready until mail has arrived through
        // it.
        QVERIFY(!address.value()->ready);

        // Asked before expectFrom(), the handshake finds nothing even with no delay; the accepted
        // sender two lines down is what changes the answer.
        QCOMPARE(test::waitFor(inbound().inboundHandshake()).value()->found, false);
        QCOMPARE(test::waitFor(inbound().expectFrom(QStringLiteral("not an address"))).value()->ok, false);
        QCOMPARE(test::waitFor(inbound().expectFrom(QStringLiteral("ada@mail.test"))).value()->ok, true);
        QCOMPARE(test::waitFor(inbound().inboundHandshake()).value(),
            std::optional(InboundHandshake { true, QStringLiteral("ada@mail.test") }));
        // The handshake that was found is what turns the address ready.
        QVERIFY(test::waitFor(inbound().inboundAddress()).value()->ready);

        // An empty password is still sent, and the refusal comes back in the service's own words.
        QCOMPARE(
            test::waitFor(inbound().connectMailbox(QStringLiteral("ada@mail.test"), QString(), QString()))
                .error(),
            Failure::server(QStringLiteral("Enter your email address and an app password.")));
        QVERIFY(test::waitFor(
            inbound().connectMailbox(QStringLiteral("ada@mail.test"), QStringLiteral("pw"), QString()))
                    .ok());
        QCOMPARE(m_standIn->mailbox()->host, QStringLiteral("imap.mail.test"));
    }
};

QTEST_GUILESS_MAIN(TestInboundAddress)
#include "test_inbound_address.moc"
