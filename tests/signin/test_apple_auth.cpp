#include "client/memory_keychain.h"
#include "client/session.h"
#include "fake_identity_service.h"
#include "fake_provider_service.h"
#include "fake_server.h"
#include "sign_in_doubles.h"
#include "signin/apple_auth.h"
#include "wait_for.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<wexa::WebSignInEnd::Error>)
Q_DECLARE_METATYPE(wexa::AppleAuth::Failure)
Q_DECLARE_METATYPE(wexa::fake::FakeReply)

using namespace wexa;
using namespace wexa::fake;
using wexa::test::ScriptedWebSignIn;

namespace {

const QString kApiKey = QStringLiteral("test-api-key");
const QString kClaim = QStringLiteral("/web/api/auth/apple/claim");

using Outcome = Result<AppleAuth::Signed, AppleAuth::Failure>;

struct Fixture {
    FakeServer server;
    FakeIdentityService identity { server, QStringLiteral("/identity"), kApiKey };
    FakeProviderService providers { server, identity, QStringLiteral("/identity"), QStringLiteral("/web") };
    QNetworkAccessManager network;

    AppleAuth::Config config(std::chrono::milliseconds pause = std::chrono::milliseconds(10)) const
    {
        AppleAuth::Config config;
        config.authorizeEndpoint = server.url(FakeProviderService::kAppleAuthorizePath);
        config.servicesId = QStringLiteral("ai.wexa.test.signin");
        config.callback = server.url(QStringLiteral("/web/api/auth/apple/callback"));
        config.claim = server.url(kClaim);
        config.claimPause = pause;
        return config;
    }

    // Apple's flow whose web sign-in ends as ending says.
    Outcome signInEndingWith(ScriptedWebSignIn::Ending ending, QList<QUrl>* pages = nullptr)
    {
        auto web = std::make_unique<ScriptedWebSignIn>(std::move(ending));
        auto seen = web->pages;
        AppleAuth apple(std::move(web), network, config());
        Outcome outcome = test::waitFor(apple.signIn());
        if (pages)
            *pages = *seen;
        return outcome;
    }

    void scriptClaim(QList<FakeReply> replies) { server.scriptSequence("POST", kClaim, std::move(replies)); }
    qsizetype claims() const { return server.requestsTo(kClaim).size(); }
};

QString stateOf(const QUrl& page)
{
    for (const auto& [name, value] : test::queryItems(page)) {
        if (name == QLatin1String("state"))
            return value;
    }
    return {};
}

WebSignInEnd returningTo(const QString& query)
{
    return { QUrl(QStringLiteral("wexa://auth/apple?") + query), {} };
}

FakeReply held(const QJsonObject& body) { return FakeReply::json(200, body); }

} // namespace

class TestAppleAuth : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void asksApplesPageForTheHashedNonce()
    {
        Fixture f;
        QList<QUrl> pages;
        const Outcome outcome = f.signInEndingWith(
            [](const QUrl&) {
                return WebSignInEnd { {}, WebSignInEnd::Error::Cancelled };
            },
            &pages);
        QVERIFY(!outcome);
        QCOMPARE(outcome.error(), AppleAuth::Failure::Cancelled);
        QCOMPARE(AppleAuth::describe(outcome.error()), QStringLiteral("Cancelled."));

        QCOMPARE(pages.size(), 1);
        const QUrl page = pages.first();
        QCOMPARE(page.adjusted(QUrl::RemoveQuery), f.server.url(FakeProviderService::kAppleAuthorizePath));
        const auto items = test::queryItems(page);
        QStringList names;
        for (const auto& item : items)
            names.append(item.first);
        QCOMPARE(names,
            (QStringList {
                "client_id", "redirect_uri", "response_type", "scope", "response_mode", "state", "nonce" }));
        QCOMPARE(items[0].second, QStringLiteral("ai.wexa.test.signin"));
        QCOMPARE(items[1].second, f.server.url(QStringLiteral("/web/api/auth/apple/callback")).toString());
        QCOMPARE(items[2].second, QStringLiteral("code id_token"));
        QCOMPARE(items[3].second, QStringLiteral("name email"));
        QCOMPARE(items[4].second, QStringLiteral("form_post"));
        QVERIFY(page.toEncoded().contains("response_type=code%20id_token&scope=name%20email"));
        // 48 random bytes, base64url; the digest of the nonce as 64 lower-case hex digits.
        QVERIFY(
            QRegularExpression(QStringLiteral("\\A[A-Za-z0-9_-]{64}\\z")).match(items[5].second).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("\\A[0-9a-f]{64}\\z")).match(items[6].second).hasMatch());
        QCOMPARE(f.claims(), 0);
    }

    void readsTheCallback_data()
    {
        QTest::addColumn<QString>("query"); // "%1" stands for the state that was sent
        QTest::addColumn<bool>("signedIn");

        QTest::newRow("the same state") << "state=%1" << true;
        QTest::newRow("two states, the first right") << "state=%1&state=other" << true;
        QTest::newRow("two states, the first wrong") << "state=other&state=%1" << false;
        QTest::newRow("an error beside the right state")
            << "error=user_cancelled_authorize&state=%1" << false;
        QTest::newRow("an error without a value") << "state=%1&error" << false;
        QTest::newRow("another state") << "state=forged" << false;
        QTest::newRow("an empty state") << "state=" << false;
        QTest::newRow("no state") << "code=1" << false;
        QTest::newRow("no query") << "" << false;
    }

    void readsTheCallback()
    {
        QFETCH(QString, query);
        QFETCH(bool, signedIn);
        Fixture f;
        f.scriptClaim({ held({ { "idToken", "apple-token" }, { "name", "Ada Lovelace" } }) });

        const Outcome outcome = f.signInEndingWith([query](const QUrl& page) {
            return returningTo(QString(query).replace(QLatin1String("%1"), stateOf(page)));
        });

        QCOMPARE(outcome.ok(), signedIn);
        if (!signedIn) {
            QCOMPARE(outcome.error(), AppleAuth::Failure::Refused);
            QCOMPARE(
                AppleAuth::describe(outcome.error()), QStringLiteral("Apple didn't complete that sign-in."));
            QCOMPARE(f.claims(), 0);
            return;
        }
        QCOMPARE(outcome->idToken, QStringLiteral("apple-token"));
        QCOMPARE(outcome->name, QStringLiteral("Ada Lovelace"));
        QCOMPARE(f.claims(), 1);
    }

    void claimsWithTheStateAlone()
    {
        Fixture f;
        f.scriptClaim({ held({ { "idToken", "apple-token" }, { "name", "" } }) });
        QString sentState;
        const Outcome outcome = f.signInEndingWith([&sentState](const QUrl& page) {
            sentState = stateOf(page);
            return returningTo(QStringLiteral("state=") + sentState);
        });
        QVERIFY(outcome);
        const FakeRequest claim = f.server.requestsTo(kClaim).value(0);
        QCOMPARE(claim.json(), (QJsonObject { { QStringLiteral("state"), sentState } }));
        QCOMPARE(claim.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!claim.hasHeader("Authorization"));
    }

    void endsWithoutACallback_data()
    {
        QTest::addColumn<std::optional<WebSignInEnd::Error>>("error");
        QTest::addColumn<AppleAuth::Failure>("failure");

        QTest::newRow("closed by the person")
            << std::optional(WebSignInEnd::Error::Cancelled) << AppleAuth::Failure::Cancelled;
        QTest::newRow("could not be shown")
            << std::optional(WebSignInEnd::Error::Failed) << AppleAuth::Failure::Unavailable;
        QTest::newRow("neither address nor error")
            << std::optional<WebSignInEnd::Error>() << AppleAuth::Failure::Refused;
    }

    void endsWithoutACallback()
    {
        QFETCH(std::optional<WebSignInEnd::Error>, error);
        QFETCH(AppleAuth::Failure, failure);
        Fixture f;
        const Outcome outcome = f.signInEndingWith([error](const QUrl&) {
            return WebSignInEnd { {}, error };
        });
        QCOMPARE(outcome.error(), failure);
        QCOMPARE(f.claims(), 0);
    }

    void claimIsTriedFourTimes_data()
    {
        QTest::addColumn<QList<FakeReply>>("replies");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("attempts");

        const FakeReply pending = FakeReply::json(202, QJsonObject { { "status", "pending" } });
        const FakeReply ready = held({ { "idToken", "apple-token" }, { "name", "" } });
        QTest::newRow("ready on the fourth") << QList { pending, pending, pending, ready } << true << 4;
        QTest::newRow("ready on the fifth is too late")
            << QList { pending, pending, pending, pending, ready } << false << 4;
        QTest::newRow("a reply without a name")
            << QList { held({ { "idToken", "apple-token" } }) } << false << 4;
        QTest::newRow("a null name") << QList { held({ { "idToken", "t" }, { "name", QJsonValue::Null } }) }
                                     << false << 4;
        QTest::newRow("not JSON") << QList { FakeReply::text(200, "ok") } << false << 4;
        QTest::newRow("another success status")
            << QList { FakeReply::json(201, QJsonObject { { "idToken", "t" }, { "name", "n" } }) } << false
            << 4;
        QTest::newRow("connection lost, then ready") << QList { FakeReply::dropped(), ready } << true << 2;
    }

    void claimIsTriedFourTimes()
    {
        QFETCH(QList<FakeReply>, replies);
        QFETCH(bool, signedIn);
        QFETCH(int, attempts);
        Fixture f;
        f.scriptClaim(replies);
        const Outcome outcome = f.signInEndingWith(
            [](const QUrl& page) { return returningTo(QStringLiteral("state=") + stateOf(page)); });
        QCOMPARE(outcome.ok(), signedIn);
        QCOMPARE(int(f.claims()), attempts);
        if (signedIn) {
            QCOMPARE(outcome->name, QString());
        } else {
            QCOMPARE(outcome.error(), AppleAuth::Failure::Lost);
            QCOMPARE(AppleAuth::describe(outcome.error()),
                QStringLiteral("That sign-in didn't come back. Try again."));
        }
    }

    // The real pauses: three of 0.4 seconds between four attempts.
    void pausesBetweenClaims()
    {
        Fixture f;
        f.scriptClaim({ FakeReply::json(404, QJsonObject {}) });
        auto web = std::make_unique<ScriptedWebSignIn>(
            [](const QUrl& page) { return returningTo(QStringLiteral("state=") + stateOf(page)); });
        AppleAuth apple(std::move(web), f.network, f.config(AppleAuth::Config {}.claimPause));
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = test::waitFor(apple.signIn());
        QCOMPARE(outcome.error(), AppleAuth::Failure::Lost);
        QVERIFY2(clock.elapsed() >= 1200, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(clock.elapsed() < 1200 + 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(f.claims(), 4);
    }

    // Through the stand-ins of Apple's page and the web application, as the
    // embedded window would browse them, and on to the identity service.
    void signsInWithTheRawNonce()
    {
        Fixture f;
        f.providers.setAppleUser(
            QStringLiteral("ada@privaterelay.test"), QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        AppleAuth apple(std::make_unique<test::BrowsingWebSignIn>(), f.network, f.config());
        const Outcome outcome = test::waitFor(apple.signIn());
        QVERIFY(outcome);
        QCOMPARE(outcome->name, QStringLiteral("Ada Lovelace"));
        // 64 random bytes as base64url; Apple was sent only their digest.
        QVERIFY(
            QRegularExpression(QStringLiteral("\\A[A-Za-z0-9_-]{86}\\z")).match(outcome->nonce).hasMatch());
        const FakeRequest authorize = f.server.requestsTo(FakeProviderService::kAppleAuthorizePath).value(0);
        QCOMPARE(authorize.queryValue(QStringLiteral("nonce")),
            QString::fromLatin1(
                QCryptographicHash::hash(outcome->nonce.toUtf8(), QCryptographicHash::Sha256).toHex()));
        QVERIFY(!authorize.target.contains(outcome->nonce.toUtf8()));

        MemoryKeychain keychain;
        const QUrl identity = f.server.url(QStringLiteral("/identity"));
        Session session(keychain,
            IdentityConfig { identity, identity, kApiKey, QUrl(QStringLiteral("https://site.test")) });
        QVERIFY(!test::waitFor(session.signIn(
            outcome->idToken, AppleAuth::kProviderId, std::optional(QStringLiteral("not-it")))));
        QVERIFY(test::waitFor(
            session.signIn(outcome->idToken, AppleAuth::kProviderId, std::optional(outcome->nonce))));
        QCOMPARE(session.email(), std::optional(QStringLiteral("ada@privaterelay.test")));
    }

    void stopsWhenTheRandomSourceFails()
    {
        Fixture f;
        auto web = std::make_unique<ScriptedWebSignIn>([](const QUrl&) { return WebSignInEnd {}; });
        auto pages = web->pages;
        AppleAuth apple(std::move(web), f.network, f.config());
        apple.setRandomSource([](qsizetype) { return std::optional<QByteArray>(); });
        const Outcome outcome = test::waitFor(apple.signIn());
        QCOMPARE(outcome.error(), AppleAuth::Failure::Refused);
        QVERIFY(pages->isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppleAuth)
#include "test_apple_auth.moc"
