#include "client/memory_keychain.h"
#include "client/session.h"
#include "fake_identity_service.h"
#include "fake_provider_service.h"
#include "fake_server.h"
#include "platform/loopback_sign_in.h"
#include "sign_in_doubles.h"
#include "signin/google_auth.h"
#include "wait_for.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>

Q_DECLARE_METATYPE(wexa::WebSignInEnd)
Q_DECLARE_METATYPE(wexa::GoogleAuth::Failure::Kind)
Q_DECLARE_METATYPE(wexa::fake::FakeReply)

using namespace wexa;
using namespace wexa::fake;
using wexa::test::BrowsingUrlOpener;
using wexa::test::ScriptedWebSignIn;

namespace {

const QString kApiKey = QStringLiteral("test-api-key");
const QString kClientId
    = QStringLiteral("123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com");

using Outcome = Result<GoogleAuth::Signed, GoogleAuth::Failure>;

struct Fixture {
    FakeServer server;
    FakeIdentityService identity { server, QStringLiteral("/identity"), kApiKey };
    FakeProviderService providers { server, identity, QStringLiteral("/identity"), QStringLiteral("/web") };
    QNetworkAccessManager network;

    GoogleAuth::Config config() const
    {
        return { server.url(FakeProviderService::kGoogleAuthorizePath),
            server.url(FakeProviderService::kGoogleTokenPath), kClientId };
    }

    Outcome signIn(std::unique_ptr<WebSignIn> web, GoogleAuth::RandomBytes random = {})
    {
        GoogleAuth google(std::move(web), network, config());
        if (random)
            google.setRandomSource(std::move(random));
        return test::waitFor(google.signIn());
    }

    // A web sign-in that ends at the loopback address with this query.
    Outcome signInReturning(const QString& query)
    {
        return signIn(std::make_unique<ScriptedWebSignIn>([query](const QUrl&) {
            return WebSignInEnd { QUrl(QStringLiteral("http://127.0.0.1:1/oauth2redirect?") + query), {} };
        }));
    }

    QList<FakeRequest> exchanges() const { return server.requestsTo(FakeProviderService::kGoogleTokenPath); }
};

// An identity token whose payload is the given JSON text, base64url without padding.
QString tokenWithPayload(const QByteArray& payload)
{
    return QStringLiteral("eyJhbGciOiJub25lIn0.")
        + QString::fromLatin1(
            payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + QStringLiteral(".sig");
}

QStringList namesOf(const QList<QPair<QString, QString>>& items)
{
    QStringList names;
    for (const auto& item : items)
        names.append(item.first);
    return names;
}

} // namespace

class TestGoogleAuth : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void challengeIsTheVerifiersDigest()
    {
        // The example pair of the PKCE standard.
        QCOMPARE(GoogleAuth::challengeFor(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
            QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    }

    // The browser is opened on Google's page with exactly these items; the
    // person never comes back.
    void opensGooglesPageInTheBrowser()
    {
        Fixture f;
        BrowsingUrlOpener browser(false);
        const QByteArray bytes(64, '\x5a');
        const Outcome outcome = f.signIn(std::make_unique<LoopbackSignIn>(std::chrono::milliseconds(200)),
            [bytes](qsizetype count) { return std::optional(bytes.left(count)); });
        QCOMPARE(outcome.error().kind, GoogleAuth::Failure::Kind::Cancelled);

        QCOMPARE(browser.opened.size(), 1);
        const QUrl page = browser.opened.first();
        QCOMPARE(page.adjusted(QUrl::RemoveQuery), f.server.url(FakeProviderService::kGoogleAuthorizePath));
        const auto items = test::queryItems(page);
        QCOMPARE(namesOf(items),
            (QStringList { "client_id", "redirect_uri", "response_type", "scope", "code_challenge",
                "code_challenge_method", "access_type", "prompt" }));
        QCOMPARE(items[0].second, kClientId);
        const QUrl redirect(items[1].second);
        QCOMPARE(redirect.scheme(), QStringLiteral("http"));
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        QVERIFY(redirect.port() > 0);
        QCOMPARE(redirect.path(), QStringLiteral("/oauth2redirect"));
        QCOMPARE(items[2].second, QStringLiteral("code"));
        QCOMPARE(items[3].second,
            QStringLiteral("openid email profile https://www.googleapis.com/auth/gmail.send "
                           "https://www.googleapis.com/auth/calendar.events "
                           "https://www.googleapis.com/auth/calendar.readonly"));
        const QString verifier = QString::fromLatin1(
            bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        QCOMPARE(verifier.size(), 86);
        QCOMPARE(items[4].second, GoogleAuth::challengeFor(verifier));
        QCOMPARE(items[4].second.size(), 43);
        QCOMPARE(items[5].second, QStringLiteral("S256"));
        QCOMPARE(items[6].second, QStringLiteral("offline"));
        QCOMPARE(items[7].second, QStringLiteral("consent"));
        QVERIFY(f.exchanges().isEmpty());
    }

    // The whole flow against the stand-in, through the browser and the
    // loopback redirect, and on to the identity service.
    void signsInThroughTheBrowser()
    {
        Fixture f;
        f.providers.setGoogleUser(QStringLiteral("grace@example.com"));
        BrowsingUrlOpener browser;
        const Outcome outcome = f.signIn(std::make_unique<LoopbackSignIn>());
        QVERIFY2(outcome, outcome ? "" : qPrintable(outcome.error().detail));
        QCOMPARE(outcome->email, std::optional(QStringLiteral("grace@example.com")));
        QVERIFY(outcome->refreshToken);

        QCOMPARE(f.exchanges().size(), 1);
        const FakeRequest exchange = f.exchanges().first();
        QCOMPARE(exchange.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(!exchange.hasHeader("Authorization"));
        QCOMPARE(namesOf(exchange.form()),
            (QStringList { "code", "client_id", "redirect_uri", "grant_type", "code_verifier" }));
        const QUrl page = browser.opened.value(0);
        QCOMPARE(exchange.formValue(QStringLiteral("redirect_uri")),
            QUrlQuery(page).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QVERIFY(exchange.body.contains("redirect_uri=http://127.0.0.1:"));
        QCOMPARE(exchange.formValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
        QCOMPARE(GoogleAuth::challengeFor(exchange.formValue(QStringLiteral("code_verifier"))),
            QUrlQuery(page).queryItemValue(QStringLiteral("code_challenge")));

        MemoryKeychain keychain;
        const QUrl identity = f.server.url(QStringLiteral("/identity"));
        Session session(keychain,
            IdentityConfig { identity, identity, kApiKey, QUrl(QStringLiteral("https://site.test")) });
        const std::optional<QString> noNonce;
        QVERIFY(test::waitFor(session.signIn(outcome->idToken, GoogleAuth::kProviderId, noNonce)));
        QCOMPARE(session.email(), std::optional(QStringLiteral("grace@example.com")));
    }

    void standInChecksTheVerifier()
    {
        Fixture f;
        QNetworkAccessManager network;
        const QString verifier = QString(86, QLatin1Char('v'));
        QUrl authorize = f.server.url(FakeProviderService::kGoogleAuthorizePath);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("client_id"), kClientId);
        query.addQueryItem(QStringLiteral("redirect_uri"), QStringLiteral("http://127.0.0.1:9/cb"));
        query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
        query.addQueryItem(QStringLiteral("code_challenge"), GoogleAuth::challengeFor(verifier));
        query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        authorize.setQuery(query);
        QNetworkRequest request(authorize);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        QTRY_VERIFY(reply->isFinished());
        const QString code = QUrlQuery(QUrl::fromEncoded(reply->rawHeader("Location")))
                                 .queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        QVERIFY(!code.isEmpty());

        auto exchange = [&](const QString& withVerifier) {
            QNetworkRequest post(f.server.url(FakeProviderService::kGoogleTokenPath));
            post.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            QUrlQuery form;
            for (const auto& [name, value] : QList<QPair<QString, QString>> { { "code", code },
                     { "client_id", kClientId }, { "redirect_uri", "http://127.0.0.1:9/cb" },
                     { "grant_type", "authorization_code" }, { "code_verifier", withVerifier } })
                form.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
            std::unique_ptr<QNetworkReply> answer(
                network.post(post, form.toString(QUrl::FullyEncoded).toLatin1()));
            while (!answer->isFinished())
                QTest::qWait(5);
            return answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        };
        QCOMPARE(exchange(QString(86, QLatin1Char('w'))), 400);
        // A code is good for one exchange, even a refused one.
        QCOMPARE(exchange(verifier), 400);
    }

    void readsTheCallback_data()
    {
        QTest::addColumn<WebSignInEnd>("end");
        QTest::addColumn<bool>("exchanged");
        QTest::addColumn<GoogleAuth::Failure::Kind>("failure");

        const auto back = [](const char* query) {
            return WebSignInEnd {
                QUrl(QStringLiteral("http://127.0.0.1:1/oauth2redirect") + QLatin1String(query)), {}
            };
        };
        using Kind = GoogleAuth::Failure::Kind;
        QTest::newRow("two codes, the first exchanged")
            << back("?code=first&code=second") << true << Kind::Exchange;
        QTest::newRow("only an error") << back("?error=access_denied") << false << Kind::NoCode;
        QTest::newRow("an empty code") << back("?code=&code=second") << false << Kind::NoCode;
        QTest::newRow("no query") << back("") << false << Kind::NoCode;
        QTest::newRow("cancelled") << WebSignInEnd { {}, WebSignInEnd::Error::Cancelled } << false
                                   << Kind::Cancelled;
        QTest::newRow("an error with an address") << WebSignInEnd {
            QUrl(QStringLiteral("http://127.0.0.1:1/oauth2redirect?code=x")), WebSignInEnd::Error::Failed
        } << false << Kind::WebSignIn;
        QTest::newRow("nothing at all") << WebSignInEnd {} << false << Kind::NoCode;
    }

    void readsTheCallback()
    {
        QFETCH(WebSignInEnd, end);
        QFETCH(bool, exchanged);
        QFETCH(GoogleAuth::Failure::Kind, failure);
        Fixture f;
        f.server.script("POST", FakeProviderService::kGoogleTokenPath,
            FakeReply::json(400, QJsonObject { { "error", "invalid_grant" } }));
        const Outcome outcome
            = f.signIn(std::make_unique<ScriptedWebSignIn>([end](const QUrl&) { return end; }));
        QCOMPARE(outcome.error().kind, failure);
        QCOMPARE(f.exchanges().size(), exchanged ? 1 : 0);
        if (exchanged)
            QCOMPARE(f.exchanges().first().formValue(QStringLiteral("code")), QStringLiteral("first"));
    }

    void readsTheTokenReply_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("detail"); // the failure's detail
        QTest::addColumn<bool>("hasRefreshToken");

        const QString withEmail = tokenWithPayload(R"({"email":"ada@example.com"})");
        QTest::newRow("refused with a JSON body")
            << FakeReply::json(400, QJsonObject { { "error", "invalid_grant" } }) << false
            << R"({"error":"invalid_grant"})" << false;
        QTest::newRow("another success status")
            << FakeReply::json(201, QJsonObject { { "id_token", withEmail } }) << false
            << QString::fromUtf8(
                   QJsonDocument(QJsonObject { { "id_token", withEmail } }).toJson(QJsonDocument::Compact))
            << false;
        QTest::newRow("a body that is not UTF-8")
            << FakeReply::text(500, QByteArray("\xff\xfe bad")) << false << "token exchange failed" << false;
        QTest::newRow("no refresh token")
            << FakeReply::json(200, QJsonObject { { "id_token", withEmail } }) << true << QString() << false;
        QTest::newRow("a null refresh token") << FakeReply::json(
            200, QJsonObject { { "id_token", withEmail }, { "refresh_token", QJsonValue::Null } })
                                              << true << QString() << false;
        QTest::newRow("a refresh token")
            << FakeReply::json(200, QJsonObject { { "id_token", withEmail }, { "refresh_token", "1//r" } })
            << true << QString() << true;
        QTest::newRow("a refresh token that is a number")
            << FakeReply::json(200, QJsonObject { { "id_token", withEmail }, { "refresh_token", 5 } })
            << false << "the token reply did not decode" << false;
        QTest::newRow("no identity token") << FakeReply::json(200, QJsonObject { { "access_token", "a" } })
                                           << false << "the token reply did not decode" << false;
    }

    void readsTheTokenReply()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, signedIn);
        QFETCH(QString, detail);
        QFETCH(bool, hasRefreshToken);
        Fixture f;
        f.server.script("POST", FakeProviderService::kGoogleTokenPath, reply);
        const Outcome outcome = f.signInReturning(QStringLiteral("code=c1"));
        QCOMPARE(outcome.ok(), signedIn);
        if (!signedIn) {
            QCOMPARE(outcome.error().detail, detail);
            return;
        }
        QCOMPARE(outcome->email, std::optional(QStringLiteral("ada@example.com")));
        QCOMPARE(outcome->refreshToken.has_value(), hasRefreshToken);
    }

    void readsTheEmailClaim_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<std::optional<QString>>("email");

        // The payload's length decides the padding it needs.
        const QByteArray none = R"({"email":"a@bc.d"})"; // 18 bytes: 24 characters, no padding
        const QByteArray twoToPad = R"({"email":"a@bc.de"})"; // 19 bytes: 26 characters, "==" to add
        const QByteArray oneToPad = R"({"email":"a@bc.def"})"; // 20 bytes: 27 characters, "=" to add
        QTest::newRow("no padding needed")
            << tokenWithPayload(none) << std::optional(QStringLiteral("a@bc.d"));
        QTest::newRow("two to pad") << tokenWithPayload(twoToPad) << std::optional(QStringLiteral("a@bc.de"));
        QTest::newRow("one to pad") << tokenWithPayload(oneToPad)
                                    << std::optional(QStringLiteral("a@bc.def"));
        QTest::newRow("characters of base64url") << tokenWithPayload(R"({"email":"x@y.z","n":"~~~???>>>"})")
                                                 << std::optional(QStringLiteral("x@y.z"));
        QTest::newRow("empty pieces dropped")
            << ".." + tokenWithPayload(none) << std::optional(QStringLiteral("a@bc.d"));
        QTest::newRow("no email") << tokenWithPayload(R"({"sub":"1"})") << std::optional<QString>();
        QTest::newRow("an email that is not text")
            << tokenWithPayload(R"({"email":1})") << std::optional<QString>();
        QTest::newRow("not an object") << tokenWithPayload(R"(["a@b.c"])") << std::optional<QString>();
        QTest::newRow("not base64") << QStringLiteral("h.*&^%.s") << std::optional<QString>();
        QTest::newRow("one piece") << QStringLiteral("abc") << std::optional<QString>();
    }

    void readsTheEmailClaim()
    {
        QFETCH(QString, token);
        QFETCH(std::optional<QString>, email);
        QCOMPARE(GoogleAuth::emailFrom(token), email);
    }

    void signsInWithoutAReadableEmail()
    {
        Fixture f;
        f.server.script("POST", FakeProviderService::kGoogleTokenPath,
            FakeReply::json(200, QJsonObject { { "id_token", "not.@@@.token" } }));
        const Outcome outcome = f.signInReturning(QStringLiteral("code=c1"));
        QVERIFY(outcome);
        QCOMPARE(outcome->idToken, QStringLiteral("not.@@@.token"));
        QCOMPARE(outcome->email, std::nullopt);
    }

    void stopsWhenTheRandomSourceFails()
    {
        Fixture f;
        BrowsingUrlOpener browser(false);
        QTest::ignoreMessage(QtWarningMsg, "the secure random source failed; Google sign-in stopped");
        const Outcome outcome = f.signIn(
            std::make_unique<LoopbackSignIn>(), [](qsizetype) { return std::optional<QByteArray>(); });
        QCOMPARE(outcome.error().kind, GoogleAuth::Failure::Kind::WebSignIn);
        QVERIFY(browser.opened.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGoogleAuth)
#include "test_google_auth.moc"
