// The client against wexa-local-service running as its own process, the way
// scripts/run uses it: sign up, sign in, then ask with a fresh token.

#include "client/ask_client.h"
#include "client/identity_config.h"
#include "client/memory_keychain.h"
#include "client/session.h"
#include "wait_for.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace wexa;

namespace {
const QString kApiKey = QStringLiteral("integration-key");
}

class TestLocalServiceIntegration : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_service;
    QUrl m_base;

    IdentityConfig identity() const
    {
        const QUrl base(m_base.toString() + QStringLiteral("/identity"));
        return IdentityConfig { base, base, kApiKey, QUrl(QStringLiteral("https://site.test")) };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString portFile = m_dir.filePath(QStringLiteral("port"));
        m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_service.start(QStringLiteral(WEXA_LOCAL_SERVICE_PATH),
            { QStringLiteral("--api-key"), kApiKey, QStringLiteral("--port-file"), portFile });
        QVERIFY(m_service.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(portFile), 10'000);
        QFile file(portFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_base = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(file.readAll())));
        qputenv("WEXA_API", m_base.toString().toUtf8());
    }

    void cleanupTestCase()
    {
        m_service.terminate();
        QVERIFY(m_service.waitForFinished(10'000));
        QCOMPARE(m_service.exitCode(), 0);
    }

    void signsUpSignsInAndAsks()
    {
        const QString email = QStringLiteral("integration@example.com");
        const QString password = QStringLiteral("Integration-pass-1");
        {
            MemoryKeychain keychain;
            Session session(keychain, identity());
            QVERIFY(test::waitFor(session.signIn(email, password, true)));
        }

        MemoryKeychain keychain;
        Session session(keychain, identity());
        QVERIFY(!test::waitFor(session.signIn(email, QStringLiteral("wrong-pass"), false)));
        QCOMPARE(session.problem(),
            std::optional(QStringLiteral("That email and password don't match an account.")));
        QVERIFY(test::waitFor(session.signIn(email, password, false)));
        QCOMPARE(session.email(), std::optional(email));

        const auto answer = test::waitFor(
            AskClient(session).ask(QStringLiteral("Where is the lease?"), {}, std::nullopt, std::nullopt));
        QVERIFY2(answer.ok(), answer.ok() ? "" : qPrintable(answer.error().text()));
        QVERIFY(answer->answer.contains(QStringLiteral("Where is the lease?")));
        QVERIFY(answer->links.has_value() && !answer->links->isEmpty());

        const auto withScreen = test::waitFor(
            AskClient(session).ask(QStringLiteral("And this?"), {}, QByteArray("\x89PNG"), std::nullopt));
        QVERIFY(withScreen.ok());
        QVERIFY(withScreen->answer.contains(QStringLiteral("see your screen")));
    }

    void refusesRequestsWithoutItsToken()
    {
        MemoryKeychain keychain;
        keychain.setRaw(Session::kRefreshAccount, "a refresh token it never issued");
        keychain.setRaw(Session::kEmailAccount, "someone@example.com");
        Session session(keychain, identity());
        QCoro::waitFor(session.restore());

        const auto answer
            = test::waitFor(AskClient(session).ask(QStringLiteral("q"), {}, std::nullopt, std::nullopt));
        QCOMPARE(answer.error(), AskClient::Failure::signedOut());
        QCOMPARE(session.email(), std::nullopt); // the refused session is gone
    }
};

QTEST_GUILESS_MAIN(TestLocalServiceIntegration)
#include "test_local_service_integration.moc"
