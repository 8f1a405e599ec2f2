/*
 * Checks how a Session signs in by email or by provider token, what it stores, and which message
 * it shows when that fails. Each test that needs a session builds a Fixture, in which a local fake
 * server plays the identity service and a keychain in memory takes the stored entries. A test
 * calls a sign-in method and waits for it, then looks at three places: the session's own state,
 * the keychain, and the requests the server recorded. Replies come either from the fake identity
 * service, which knows accounts and tokens, or from a reply scripted for one path when the test
 * needs an odd one.
 */
#include "client/memory_keychain.h"
#include "client/session.h"
#include "fake_identity_service.h"
#include "fake_server.h"
#include "wait_for.h"

#include <QTest>

using namespace wexa;
using namespace wexa::fake;

namespace {

// Handed to both the fake service and the session's configuration, so the two agree. The sign-up
// test checks that it arrives as the query value "key".
const QString kApiKey = QStringLiteral("test-api-key");
const QString kNoMatch = QStringLiteral("That email and password don't match an account.");
const QString kWeak = QStringLiteral(
    "That password isn't strong enough — eight characters with an upper, a lower, a number and a symbol.");
const QString kExists = QStringLiteral("That email already has a Wexa account — log in instead.");
// The start of the account paths; tests append the operation, as in "/id/v1/accounts:signUp". The
// "/id" must match the prefix given to the fake service and to config().
const QString kAccounts = QStringLiteral("/id/v1/accounts:");

// Member order matters here. The identity service and the session's configuration both use the
// server, and the session uses the keychain, so those two are declared first. Destruction runs in
// reverse, so the session goes before the keychain and server it was built on.
struct Fixture {
    FakeServer server;
    FakeIdentityService identity { server, QStringLiteral("/id"), kApiKey };
    MemoryKeychain keychain;
    // config() runs while the fixture is still being constructed. That works because it reads only
    // the server, which is declared earlier and so already exists.
    Session session { keychain, config() };
    // Every change of busy and problem, in order.
    QStringList changes;

    Fixture()
    {
        // The handler reads the value when the signal arrives, so the list records the state each
        // change led to. True is written as "busy=1" and false as "busy=0".
        QObject::connect(&session, &Session::busyChanged,
            [this] { changes.append(QStringLiteral("busy=%1").arg(session.busy())); });
        // An absent problem is written as "-", which lets a list show a message being cleared as
        // well as being set.
        QObject::connect(&session, &Session::problemChanged, [this] {
            changes.append(QStringLiteral("problem=%1").arg(session.problem().value_or(QStringLiteral("-"))));
        });
    }

    IdentityConfig config() const
    {
        // One base serves for both service addresses, so account calls and token exchanges reach
        // the same fake server. The last address is the one a provider sign-in sends as
        // requestUri.
        const QUrl base = server.url(QStringLiteral("/id"));
        return IdentityConfig { base, base, kApiKey, QUrl(QStringLiteral("https://site.test")) };
    }

    // Blocks until the sign-in has finished and gives its result: true when signed in, false when
    // refused. With creating set, the request goes to signUp instead of signInWithPassword.
    bool signIn(const QString& email, const QString& password, bool creating)
    {
        return test::waitFor(session.signIn(email, password, creating));
    }
    bool signInWithProvider(const QString& token, const QString& provider, std::optional<QString> nonce)
    {
        return test::waitFor(session.signIn(token, provider, nonce));
    }
    // An empty result does not prove that an entry exists, because a null and an empty QString
    // compare equal. Tests that care about this ask the keychain's contains() as well.
    QString stored(const QString& account) const { return QString::fromUtf8(keychain.raw(account)); }
};

} // namespace

class TestSessionSignIn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a reply body, whether an account was being created, and the message expected.
    // QTest runs this function first and then the test of the same name once for each row.
    void readsErrorCodesAnywhereInTheBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("creating");
        QTest::addColumn<QString>("message");

        QTest::newRow("exists") << QByteArray(R"({"error":{"message":"EMAIL_EXISTS"}})") << true << kExists;
        QTest::newRow("invalid credentials") << QByteArray("INVALID_LOGIN_CREDENTIALS") << false << kNoMatch;
        // The code stands between other words, so it has to be found by searching the text and not
        // by comparing the whole body or its start.
        QTest::newRow("invalid password") << QByteArray("x INVALID_PASSWORD y") << false << kNoMatch;
        QTest::newRow("no such email") << QByteArray("EMAIL_NOT_FOUND") << false << kNoMatch;
        QTest::newRow("requirements")
            << QByteArray("PASSWORD_DOES_NOT_MEET_REQUIREMENTS : [x]") << true << kWeak;
        QTest::newRow("weak") << QByteArray("WEAK_PASSWORD : Password should be at least 6 characters")
                              << true << kWeak;
        QTest::newRow("bad email") << QByteArray("INVALID_EMAIL") << false
                                   << QStringLiteral("That doesn't look like an email address.");
        QTest::newRow("longer code that begins with one")
            << QByteArray("TOO_MANY_ATTEMPTS_TRY_LATER") << false
            << QStringLiteral("Too many attempts. Try again in a few minutes.");
        // WEAK_PASSWORD comes first in the body, yet the existing-account message is expected.
        // Precedence follows the order in which codes are tried, not their position in the text.
        QTest::newRow("first row wins over a later one")
            << QByteArray("WEAK_PASSWORD and EMAIL_EXISTS") << true << kExists;
        // A lower-case code is not recognised, so the general message is used. The creating flag
        // picks its wording, as this row and the next one show.
        QTest::newRow("case matters")
            << QByteArray("email_exists") << true << QStringLiteral("Couldn't create that account just now.");
        QTest::newRow("empty, signing in")
            << QByteArray() << false << QStringLiteral("Couldn't sign in just now.");
        QTest::newRow("HTML, creating") << QByteArray("<html>502</html>") << true
                                        << QStringLiteral("Couldn't create that account just now.");
    }

    void readsErrorCodesAnywhereInTheBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, creating);
        QFETCH(QString, message);
        QCOMPARE(Session::readable(body, creating), message);
    }

    void signsUpThenSignsIn()
    {
        Fixture f;
        QVERIFY(f.signIn(QStringLiteral("new@example.com"), QStringLiteral("Secret-pass-1"), true));
        QCOMPARE(f.session.email(), std::optional(QStringLiteral("new@example.com")));
        QCOMPARE(f.stored(Session::kEmailAccount), QStringLiteral("new@example.com"));
        // Getting a token shows that the new session can really be used, beyond having an email to
        // display.
        QVERIFY(test::waitFor(f.session.idToken()).ok());

        // value(0) gives a default request when none was recorded, so a missing call fails the
        // comparisons below instead of reading past the end of the list.
        const FakeRequest signUp = f.server.requestsTo(kAccounts + QStringLiteral("signUp")).value(0);
        QCOMPARE(signUp.queryValue(QStringLiteral("key")), kApiKey);
        QCOMPARE(signUp.header("Content-Type"), QByteArray("application/json"));
        // There is no signed-in user yet at sign-up, so the request must carry only the API key.
        QVERIFY(!signUp.hasHeader("Authorization"));
        // The extra parentheses keep the commas inside the braces from being taken as further
        // macro arguments.
        QCOMPARE(signUp.json(),
            (QJsonObject { { QStringLiteral("email"), QStringLiteral("new@example.com") },
                { QStringLiteral("password"), QStringLiteral("Secret-pass-1") },
                { QStringLiteral("returnSecureToken"), true } }));

        // Signs in again on a session that is already signed in; no sign-out is needed first.
        QVERIFY(f.signIn(QStringLiteral("new@example.com"), QStringLiteral("Secret-pass-1"), false));
        QCOMPARE(f.server.requestsTo(kAccounts + QStringLiteral("signInWithPassword")).size(), 1);
        // Two sign-ins give two busy pairs and no problem entry. The token fetched between them
        // must not touch busy, or the list would be longer.
        QCOMPARE(f.changes,
            (QStringList { QStringLiteral("busy=1"), QStringLiteral("busy=0"), QStringLiteral("busy=1"),
                QStringLiteral("busy=0") }));
    }

    void refusalsShowTheirMessage_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("creating");
        QTest::addColumn<QString>("message");

        QTest::newRow("existing account") << "taken@example.com"
                                          << "Secret-pass-1" << true << kExists;
        QTest::newRow("wrong password") << "taken@example.com"
                                        << "wrong-one" << false << kNoMatch;
        QTest::newRow("no such account") << "nobody@example.com"
                                         << "Secret-pass-1" << false << kNoMatch;
        QTest::newRow("weak password") << "fresh@example.com"
                                       << "abc" << true << kWeak;
        QTest::newRow("not an email")
            << "fresh"
            << "Secret-pass-1" << true << QStringLiteral("That doesn't look like an email address.");
    }

    void refusalsShowTheirMessage()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, creating);
        QFETCH(QString, message);
        Fixture f;
        // Only this account exists. That makes "taken" clash on creation and fail on a wrong
        // password, while "nobody" is unknown to the service.
        f.identity.addAccount(QStringLiteral("taken@example.com"), QStringLiteral("Secret-pass-1"));

        QVERIFY(!f.signIn(email, password, creating));

        QCOMPARE(f.session.problem(), std::optional(message));
        // A refusal must leave nothing behind: no email in the session and no refresh token in the
        // keychain.
        QCOMPARE(f.session.email(), std::nullopt);
        QVERIFY(!f.keychain.contains(Session::kRefreshAccount));
        // The message is set before busy returns to false.
        QCOMPARE(f.changes,
            (QStringList {
                QStringLiteral("busy=1"), QStringLiteral("problem=") + message, QStringLiteral("busy=0") }));
    }

    void unusualRepliesToAnEmailSignIn_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<std::optional<QString>>("problem");

        const QByteArray good = R"({"idToken":"i","refreshToken":"r","email":"a@b.c"})";
        // The body would be accepted with status 200, so this row shows that the status alone
        // decides, and that another 2xx code does not count as success.
        QTest::newRow("201 with a good body reads as an error") << FakeReply::text(
            201, good, "application/json") << std::optional(QStringLiteral("Couldn't sign in just now."));
        // In this and the next two rows the status is 200 but the body lacks what a session needs.
        // The sign-in returns false and the problem stays absent.
        QTest::newRow("200 without a refresh token")
            << FakeReply::text(200, R"({"idToken":"i","email":"a@b.c"})", "application/json")
            << std::optional<QString>();
        QTest::newRow("200 with a number email")
            << FakeReply::text(200, R"({"idToken":"i","refreshToken":"r","email":5})", "application/json")
            << std::optional<QString>();
        QTest::newRow("200 not JSON") << FakeReply::text(200, "ok") << std::optional<QString>();
        QTest::newRow("no reply") << FakeReply::dropped()
                                  << std::optional(
                                         QStringLiteral("Couldn't reach Wexa. Check your connection."));
    }

    void unusualRepliesToAnEmailSignIn()
    {
        QFETCH(FakeReply, reply);
        QFETCH(std::optional<QString>, problem);
        Fixture f;
        // The scripted reply is used in place of the fake service's own answer, so neither the
        // account nor the password has to exist.
        f.server.script("POST", kAccounts + QStringLiteral("signInWithPassword"), reply);
        QVERIFY(!f.signIn(QStringLiteral("a@b.c"), QStringLiteral("pw"), false));
        QCOMPARE(f.session.problem(), problem);
        // Busy must be cleared on every one of these paths, including the dropped connection.
        QVERIFY(!f.session.busy());
        QVERIFY(!f.keychain.contains(Session::kRefreshAccount));
    }

    void storesTheServicesEmailNotTheTypedOne()
    {
        Fixture f;
        f.server.script("POST", kAccounts + QStringLiteral("signInWithPassword"),
            FakeReply::text(200, R"({"idToken":"i","refreshToken":"r1","email":"canonical@example.com"})",
                "application/json"));
        // The typed address differs from the reply in its capitals and in a trailing space. What
        // is kept must be the service's spelling.
        QVERIFY(f.signIn(QStringLiteral("Canonical@Example.com "), QStringLiteral("pw"), false));
        QCOMPARE(f.stored(Session::kRefreshAccount), QStringLiteral("r1"));
        QCOMPARE(f.session.email(), std::optional(QStringLiteral("canonical@example.com")));
        QCOMPARE(f.session.problem(), std::nullopt);
    }

    void signsInWithAProviderToken()
    {
        Fixture f;
        // "&" and "=" in the token must not add or replace form parameters.
        const QString token = QStringLiteral("eyJ.a&providerId=evil=.sig");
        // The arguments are the token, the provider, the account's email and the nonce. No email
        // is given here, which leads to the checks on an empty email below.
        f.identity.acceptProviderToken(
            token, QStringLiteral("apple.com"), std::nullopt, QStringLiteral("n+1&x"));

        QVERIFY(f.signInWithProvider(token, QStringLiteral("apple.com"), QStringLiteral("n+1&x")));

        // The email is present but empty, which differs from the absent value of a session that is
        // not signed in. The keychain likewise holds an entry with nothing in it.
        QCOMPARE(f.session.email(), std::optional(QString(QLatin1String(""))));
        QVERIFY(f.keychain.contains(Session::kEmailAccount));
        QCOMPARE(f.stored(Session::kEmailAccount), QString());
        const QJsonObject body
            = f.server.requestsTo(kAccounts + QStringLiteral("signInWithIdp")).value(0).json();
        QCOMPARE(body.value(QStringLiteral("requestUri")).toString(), QStringLiteral("https://site.test"));
        QCOMPARE(body.value(QStringLiteral("returnSecureToken")).toBool(), true);
        // Inside the token "&" has become %26 and "=" has become %3D, so the form has just one
        // providerId, the real one. The check stops at "nonce=" and leaves the encoded nonce value
        // open.
        QVERIFY(body.value(QStringLiteral("postBody"))
                    .toString()
                    .startsWith(QStringLiteral(
                        "id_token=eyJ.a%26providerId%3Devil%3D.sig&providerId=apple.com&nonce=")));
    }

    void providerSignInWithEmailAndWithoutNonce()
    {
        Fixture f;
        f.identity.acceptProviderToken(QStringLiteral("g-token"), QStringLiteral("google.com"),
            QStringLiteral("g@example.com"), std::nullopt);
        QVERIFY(f.signInWithProvider(QStringLiteral("g-token"), QStringLiteral("google.com"), std::nullopt));
        QCOMPARE(f.session.email(), std::optional(QStringLiteral("g@example.com")));
        const QString form = f.server.requestsTo(kAccounts + QStringLiteral("signInWithIdp"))
                                 .value(0)
                                 .json()
                                 .value(QStringLiteral("postBody"))
                                 .toString();
        // Comparing the whole form proves that an absent nonce leaves out the parameter
        // altogether, with no empty "nonce=" at the end.
        QCOMPARE(form, QStringLiteral("id_token=g-token&providerId=google.com"));
    }

    void providerFailuresSayItDidNotComplete_data()
    {
        QTest::addColumn<FakeReply>("reply");
        // EMAIL_EXISTS has its own message in an email sign-in. A provider sign-in does not use it
        // and gives its one fixed text.
        QTest::newRow("refused") << FakeReply::json(
            400, QJsonObject { { QStringLiteral("error"), QStringLiteral("EMAIL_EXISTS") } });
        QTest::newRow("no reply") << FakeReply::dropped();
        // A success status without a body has no tokens in it, so it counts as a failure too.
        QTest::newRow("204") << FakeReply::text(204, "");
    }

    void providerFailuresSayItDidNotComplete()
    {
        QFETCH(FakeReply, reply);
        Fixture f;
        f.server.script("POST", kAccounts + QStringLiteral("signInWithIdp"), reply);
        QVERIFY(!f.signInWithProvider(QStringLiteral("t"), QStringLiteral("apple.com"), std::nullopt));
        QCOMPARE(f.session.problem(), std::optional(QStringLiteral("That didn't complete. Try again.")));
    }

    void adoptsANameWithAFreshToken()
    {
        Fixture f;
        QVERIFY(f.signIn(QStringLiteral("n@example.com"), QStringLiteral("Secret-pass-1"), true));
        QCoro::waitFor(f.session.adoptName(QStringLiteral("Ada Lovelace")));
        QCOMPARE(f.identity.displayName(QStringLiteral("n@example.com")), QStringLiteral("Ada Lovelace"));
        const QJsonObject body = f.server.requestsTo(kAccounts + QStringLiteral("update")).value(0).json();
        // The default of true makes a missing key fail the check: returnSecureToken has to be
        // sent, and sent as false.
        QCOMPARE(body.value(QStringLiteral("returnSecureToken")).toBool(true), false);
    }

    void adoptsNoNameWhenThereIsNothingToSend()
    {
        Fixture f;
        QCoro::waitFor(f.session.adoptName(QStringLiteral("Nobody"))); // nobody signed in
        // With a valid refresh token in place, the empty name is the only reason left for the
        // second call to send nothing.
        f.keychain.setRaw(
            Session::kRefreshAccount, f.identity.issueRefreshToken(QStringLiteral("x@y.z")).toUtf8());
        QCoro::waitFor(f.session.adoptName(QString()));
        QVERIFY(f.server.requestsTo(kAccounts + QStringLiteral("update")).isEmpty());
        // Not even a token was requested, so the name is checked before any exchange takes place.
        QCOMPARE(f.server.requestsTo(QStringLiteral("/id/v1/token")).size(), 0);
    }
};

// Runs the tests with a core application and no GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSessionSignIn)
#include "test_session_sign_in.moc"
