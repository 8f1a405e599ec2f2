/*
 * Checks how a Session restores a sign-in from the keychain, exchanges its refresh token for an ID
 * token, and decides whether a failed exchange ends the session. A case builds its own Fixture,
 * puts a refresh token and email into the keychain, and may script the reply of the token
 * endpoint. It then compares the result of idToken() with what is left in the keychain and in
 * email(). TokenFailure::Refused goes with a sign-out when the service rejects the stored token,
 * while Unreachable leaves the session in place.
 */
#include "client/memory_keychain.h"
#include "client/session.h"
#include "fake_identity_service.h"
#include "fake_server.h"
#include "wait_for.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace wexa;
using namespace wexa::fake;

namespace {

const QString kApiKey = QStringLiteral("test-key_0123456789");
const QString kEmail = QStringLiteral("ada@example.com");

// An identity service under a path prefix, a keychain and a session over both.
struct Fixture {
    // Members are built in this order and destroyed in reverse: identity and session both depend
    // on the server, and session also on the keychain, so the order must not change.
    FakeServer server;
    FakeIdentityService identity { server, QStringLiteral("/prefix"), kApiKey };
    MemoryKeychain keychain;
    // config() runs while the Fixture is still being built, which works because it reads only the
    // server, already constructed by then.
    Session session { keychain, config() };

    IdentityConfig config() const
    {
        // The base has a path of its own, so the cases that look for "/prefix/v1/token" also show
        // that the session appends to a base path and does not replace it.
        const QUrl base = server.url(QStringLiteral("/prefix"));
        return IdentityConfig { base, base, kApiKey, QUrl(QStringLiteral("https://site.test")) };
    }

    void storeSession(const QString& refreshToken, const QString& email = kEmail)
    {
        keychain.setRaw(Session::kRefreshAccount, refreshToken.toUtf8());
        keychain.setRaw(Session::kEmailAccount, email.toUtf8());
        QCoro::waitFor(session.restore());
    }

    Result<QString, TokenFailure> idToken() { return test::waitFor(session.idToken()); }
};

} // namespace

class TestSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restoresSignedInOnlyWithARefreshToken_data()
    {
        // A null array means the account is not stored at all, whereas QByteArray("") stores an
        // empty value. The row for a provider sign-in depends on that difference.
        QTest::addColumn<QByteArray>("refresh");
        QTest::addColumn<QByteArray>("email");
        QTest::addColumn<std::optional<QString>>("expected");

        QTest::newRow("both") << QByteArray("rt") << QByteArray("a@b.c")
                              << std::optional(QStringLiteral("a@b.c"));
        // The result is an optional holding an empty text: signed in, with no address known.
        QTest::newRow("empty email after a provider sign-in")
            << QByteArray("rt") << QByteArray("") << std::optional(QString(""));
        QTest::newRow("email without refresh token")
            << QByteArray() << QByteArray("a@b.c") << std::optional<QString>();
        QTest::newRow("neither") << QByteArray() << QByteArray() << std::optional<QString>();
        // The bytes ff and fe cannot occur in UTF-8, so the email is unreadable and the session is
        // not restored, even though a refresh token is there.
        QTest::newRow("email not UTF-8")
            << QByteArray("rt") << QByteArray("\xff\xfe") << std::optional<QString>();
    }

    void restoresSignedInOnlyWithARefreshToken()
    {
        QFETCH(QByteArray, refresh);
        QFETCH(QByteArray, email);
        QFETCH(std::optional<QString>, expected);
        Fixture f;
        if (!refresh.isNull())
            f.keychain.setRaw(Session::kRefreshAccount, refresh);
        if (!email.isNull())
            f.keychain.setRaw(Session::kEmailAccount, email);
        QCoro::waitFor(f.session.restore());
        QCOMPARE(f.session.email(), expected);
    }

    void exchangesTheStoredRefreshTokenOnEveryCall()
    {
        Fixture f;
        // "+", "&" and "=" would change a form body that was not encoded.
        f.storeSession(f.identity.issueRefreshToken(kEmail, QStringLiteral("r+t&grant_type=x=y")));

        const auto first = f.idToken();
        const auto second = f.idToken();
        QVERIFY(first.ok());
        QVERIFY(second.ok());
        // Two calls give two tokens, so a token is not kept from one call to the next; the request
        // count below confirms it.
        QVERIFY(first.value() != second.value());
        QCOMPARE(f.identity.emailForIdToken(first.value()), std::optional(kEmail));

        const auto requests = f.server.requestsTo(QStringLiteral("/prefix/v1/token"));
        QCOMPARE(requests.size(), 2);
        const FakeRequest& request = requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.queryValue(QStringLiteral("key")), kApiKey);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // The refresh token in the form is the credential here, as there is no ID token yet to put
        // in a header.
        QVERIFY(!request.hasHeader("Authorization"));
        QCOMPARE(request.formValue(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
        // Sent unencoded, this token would reach the service as "r t" followed by a second
        // grant_type of "x=y".
        QCOMPARE(request.formValue(QStringLiteral("refresh_token")), QStringLiteral("r+t&grant_type=x=y"));
    }

    void sendsNothingWithoutAStoredRefreshToken()
    {
        Fixture f;
        // An email alone is not a session. The failure is NoSession, as there was no token the
        // service could have refused.
        f.keychain.setRaw(Session::kEmailAccount, kEmail.toUtf8());
        const auto token = f.idToken();
        QVERIFY(!token.ok());
        QCOMPARE(token.error(), TokenFailure::NoSession);
        QVERIFY(f.server.requests().isEmpty());
    }

    void sendsNothingWithoutAnApiKey()
    {
        Fixture f;
        IdentityConfig noKey = f.config();
        noKey.apiKey.clear();
        // A second session over the same keychain, because f.session was already built with a
        // valid key.
        Session session(f.keychain, noKey);
        f.keychain.setRaw(Session::kRefreshAccount, "rt");
        const auto token = test::waitFor(session.idToken());
        QCOMPARE(token.error(), TokenFailure::Refused);
        QVERIFY(f.server.requests().isEmpty());
    }

    // Only a refusal of the refresh token or its user signs out; any other
    // reply without a token keeps the session and reads like no reply.
    void readsTheReplyWhateverItsStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("token"); // empty: no token
        QTest::addColumn<bool>("signedOut");

        // Builds the usual error body, where the code is the message of an error object. Two rows
        // below have a plain string as error instead, and both forms must be understood.
        auto refusal = [](int status, const char* message) {
            const QJsonObject error { { QStringLiteral("code"), status },
                { QStringLiteral("message"), QString::fromUtf8(message) },
                { QStringLiteral("status"), QStringLiteral("INVALID_ARGUMENT") } };
            return QJsonDocument(QJsonObject { { QStringLiteral("error"), error } })
                .toJson(QJsonDocument::Compact);
        };
        QTest::newRow("refused: invalid refresh token")
            << 400 << refusal(400, "INVALID_REFRESH_TOKEN") << QString() << true;
        QTest::newRow("refused: token expired") << 400 << refusal(400, "TOKEN_EXPIRED") << QString() << true;
        // The message goes on after the code, so comparing it as a whole with USER_DISABLED would
        // miss this refusal.
        QTest::newRow("refused: user disabled, with a detail")
            << 400 << refusal(400, "USER_DISABLED : The user account has been disabled by an administrator.")
            << QString() << true;
        QTest::newRow("refused: user deleted") << 400 << refusal(400, "USER_NOT_FOUND") << QString() << true;
        QTest::newRow("refused: OAuth's revoked grant")
            << 400 << QByteArray(R"({"error":"invalid_grant","error_description":"Bad Request"})")
            << QString() << true;
        QTest::newRow("refused: a code alone")
            << 401 << QByteArray(R"({"error":"TOKEN_EXPIRED"})") << QString() << true;

        QTest::newRow("kept: a wrong API key")
            << 400 << refusal(400, "API key not valid. Please pass a valid API key.") << QString() << false;
        QTest::newRow("kept: a missing API key")
            << 403 << refusal(403, "The request is missing a valid API key.") << QString() << false;
        // Close in wording to invalid_grant above but not a refusal of the token, so a loose match
        // on the beginning of the code would wrongly sign the user out.
        QTest::newRow("kept: a wrong grant type (the client's own fault)")
            << 400 << refusal(400, "INVALID_GRANT_TYPE") << QString() << false;
        QTest::newRow("kept: another project's key")
            << 400 << refusal(400, "PROJECT_NUMBER_MISMATCH") << QString() << false;
        QTest::newRow("kept: too many requests")
            << 429 << refusal(429, "TOO_MANY_ATTEMPTS_TRY_LATER") << QString() << false;
        QTest::newRow("kept: request time-out") << 408 << QByteArray() << QString() << false;
        QTest::newRow("kept: 403 without a body") << 403 << QByteArray() << QString() << false;
        // The code appears in the text, but the body is not JSON, so searching the raw bytes would
        // be wrong here.
        QTest::newRow("kept: a proxy's page")
            << 401 << QByteArray("<html>TOKEN_EXPIRED</html>") << QString() << false;
        // The code alone is not enough: with a 503 even INVALID_REFRESH_TOKEN keeps the session.
        QTest::newRow("kept: a refusal code with a server fault")
            << 503 << refusal(503, "INVALID_REFRESH_TOKEN") << QString() << false;
        QTest::newRow("kept: server fault")
            << 503 << QByteArray(R"({"error":{"code":503,"message":"UNAVAILABLE"}})") << QString() << false;
        // A status of 200 promises nothing. Without an id_token that is a string inside a JSON
        // object there is no token, and the session is kept.
        QTest::newRow("kept: 200 without id_token")
            << 200 << QByteArray(R"({"access_token":"x"})") << QString() << false;
        QTest::newRow("kept: 200 with a number id_token")
            << 200 << QByteArray(R"({"id_token":42})") << QString() << false;
        QTest::newRow("kept: 200 not JSON") << 200 << QByteArray("<html>") << QString() << false;
        QTest::newRow("kept: 200 JSON array") << 200 << QByteArray(R"(["id_token"])") << QString() << false;
        // The reverse also holds: a token in the body counts even when the status is 400.
        QTest::newRow("token with an error status")
            << 400 << QByteArray(R"({"id_token":"tok-400"})") << QStringLiteral("tok-400") << false;
        QTest::newRow("token") << 200 << QByteArray(R"({"id_token":"tok","extra":1})")
                               << QStringLiteral("tok") << false;
    }

    void readsTheReplyWhateverItsStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, token);
        QFETCH(bool, signedOut);
        Fixture f;
        f.storeSession(QStringLiteral("rt"));
        f.server.script(
            "POST", QStringLiteral("/prefix/v1/token"), FakeReply::text(status, body, "application/json"));
        // Created after storeSession(), so a change announced by restoring is not counted as one
        // from the exchange.
        QSignalSpy emailChanges(&f.session, &Session::emailChanged);

        const auto result = f.idToken();

        if (token.isEmpty()) {
            QVERIFY(!result.ok());
            QCOMPARE(result.error(), signedOut ? TokenFailure::Refused : TokenFailure::Unreachable);
        } else {
            QCOMPARE(result.value(), token);
        }
        // A sign-out is complete or does not happen: the email, both keychain accounts and a
        // single emailChanged go together.
        QCOMPARE(f.session.email().has_value(), !signedOut);
        QCOMPARE(f.keychain.contains(Session::kRefreshAccount), !signedOut);
        QCOMPARE(f.keychain.contains(Session::kEmailAccount), !signedOut);
        QCOMPARE(emailChanges.size(), signedOut ? 1 : 0);
    }

    // The stand-in's own refusals, as the real service words them.
    void aWrongApiKeyKeepsTheSessionAgainstTheStandIn()
    {
        Fixture f;
        const QString refreshToken = f.identity.issueRefreshToken(kEmail);
        IdentityConfig wrongKey = f.config();
        wrongKey.apiKey = QStringLiteral("another-key_0123456789");
        Session session(f.keychain, wrongKey);
        f.keychain.setRaw(Session::kRefreshAccount, refreshToken.toUtf8());
        f.keychain.setRaw(Session::kEmailAccount, kEmail.toUtf8());
        QCoro::waitFor(session.restore());
        // A wrong key is a fault of the configuration, so it reads as Unreachable and the user
        // need not sign in again.
        QCOMPARE(test::waitFor(session.idToken()).error(), TokenFailure::Unreachable);
        QCOMPARE(session.email(), std::optional(kEmail));
        QCOMPARE(f.keychain.raw(Session::kRefreshAccount), refreshToken.toUtf8());
    }

    void noReplyIsUnreachableAndKeepsTheSession()
    {
        Fixture f;
        f.storeSession(QStringLiteral("rt"));
        f.server.script("POST", QStringLiteral("/prefix/v1/token"), FakeReply::dropped());
        QCOMPARE(f.idToken().error(), TokenFailure::Unreachable);

        // First the connection was dropped after it was made; now the server is stopped, so there
        // is nothing to reply. Both must look the same to the caller.
        f.server.stop();
        QCOMPARE(f.idToken().error(), TokenFailure::Unreachable);
        QCOMPARE(f.session.email(), std::optional(kEmail));
        QVERIFY(f.keychain.contains(Session::kRefreshAccount));
    }

    void aTokenReplyCutShortIsUnreachable()
    {
        Fixture f;
        f.storeSession(QStringLiteral("rt"));
        // The 18 bytes sent hold a complete token, but 4096 were announced, so the token must not
        // be used.
        FakeReply cut = FakeReply::text(200, R"({"id_token":"tok"})", "application/json");
        cut.announcedLength = 4096;
        f.server.script("POST", QStringLiteral("/prefix/v1/token"), cut);
        QCOMPARE(f.idToken().error(), TokenFailure::Unreachable);
        QCOMPARE(f.session.email(), std::optional(kEmail));
    }

    void aRefusalDoesNotRemoveASessionStoredMeanwhile()
    {
        Fixture f;
        f.storeSession(QStringLiteral("old"));
        FakeReply refusal = FakeReply::json(
            400, QJsonObject { { QStringLiteral("error"), QStringLiteral("TOKEN_EXPIRED") } });
        // Leaves time for the change made at 50 ms to happen well before the refusal arrives, at
        // 300 ms or later.
        refusal.delay = std::chrono::milliseconds(300);
        f.server.script("POST", QStringLiteral("/prefix/v1/token"), refusal);

        // Started before the timer is set, so that the exchange under way is the one for "old".
        auto pending = f.session.idToken();
        // A sign-in replaces the stored session while the exchange waits.
        QTimer::singleShot(50, [&] { f.keychain.setRaw(Session::kRefreshAccount, "new"); });
        const auto result = test::waitFor(std::move(pending));

        // The caller still learns that its token was refused. The stored session survives because
        // the keychain no longer holds the refused token: removing it without that comparison
        // would undo the new sign-in.
        QCOMPARE(result.error(), TokenFailure::Refused);
        QCOMPARE(f.keychain.raw(Session::kRefreshAccount), QByteArray("new"));
        QVERIFY(f.keychain.contains(Session::kEmailAccount));
    }

    void realRefusalSignsOutAgainstTheStandIn()
    {
        Fixture f;
        f.storeSession(f.identity.issueRefreshToken(kEmail));
        // The first exchange succeeds, so the refusal that follows can only come from the
        // revocation and not from a bad setup.
        QVERIFY(f.idToken().ok());
        f.identity.revokeRefreshTokens();
        QCOMPARE(f.idToken().error(), TokenFailure::Refused);
        QCOMPARE(f.session.email(), std::nullopt);
    }
};

// Gives this test a main function of its own, so it is built as a separate program from the
// transport tests.
QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
