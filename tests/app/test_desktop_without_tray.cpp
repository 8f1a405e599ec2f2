// The client on an X11 desktop with no system tray (no StatusNotifierItem
// watcher, no XEmbed tray), signed in and paired: where only a tray icon would
// show it, its window opens, and Ctrl+Q ends it; started by "wexa --ask", its
// ask panel comes over the window with the keyboard; SIGTERM ends it in order.
// Runs on its own session bus (with-keyring) under Xvfb, with no tray started.

#include "agent/pairing.h"
#include "client/identity_config.h"
#include "client/secret_service_keychain.h"
#include "client/session.h"
#include "local_service_process.h"

#include <wexa/build_settings.h>

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace wexa;

namespace {

QString xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10'000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A visible window of the client whose width is in [leastWidth, mostWidth]:
// at least 880 wide, its main window; 620, its ask panel.
std::optional<QString> clientWindow(int leastWidth, int mostWidth = 1 << 16)
{
    const QStringList windows = xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--class"), QStringLiteral("wexa") })
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    static const QRegularExpression geometry(QStringLiteral("Geometry: (\\d+)x(\\d+)"));
    for (const QString& window : windows) {
        const auto match = geometry.match(xdotool({ QStringLiteral("getwindowgeometry"), window }));
        const int width = match.hasMatch() ? match.captured(1).toInt() : -1;
        if (width >= leastWidth && width <= mostWidth)
            return window;
    }
    return std::nullopt;
}

std::optional<QString> mainWindow(int leastWidth) { return clientWindow(leastWidth); }

// Waits, by the clock, until condition holds: each look at the windows runs
// xdotool, which takes time of its own.
template <typename Condition> bool waitUntil(Condition condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(100);
    }
    return true;
}

} // namespace

// Generous deadlines: a sanitised client starts slowly on a loaded machine;
// every wait ends as soon as what it waits for has happened.
constexpr int kStartDeadlineMs = 90'000;
constexpr int kStepDeadlineMs = 30'000;

class TestDesktopWithoutTray : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QProcess m_service;
    QProcess m_client;
    QByteArray m_log;

    void printClientLog()
    {
        m_log += m_client.readAll();
        qInfo("the client's output so far:\n%s", m_log.constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("WEXA_KEYRING_HOME"))
            QSKIP("needs an X server and a private session bus with a keyring");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs xdotool");

        const std::optional<QString> started = test::startLocalService(
            m_service, QStringLiteral(WEXA_LOCAL_SERVICE_PATH), QDir(m_home.path()), kStepDeadlineMs);
        QVERIFY2(started, "the local service did not say its port");
        const QString base = *started;

        // Signed in to the demo account and paired with its code, past the
        // first run: a client that a tray icon alone would show.
        IdentityConfig identity;
        identity.accountsBase = QUrl(base + QStringLiteral("/identity"));
        identity.tokenBase = identity.accountsBase;
        identity.apiKey = QStringLiteral("e2e-key");
        SecretServiceKeychain sessionKeychain { QString::fromUtf8(build::kKeychainService) };
        Session session(sessionKeychain, identity);
        QVERIFY(QCoro::waitFor(
            session.signIn(QStringLiteral("demo@wexa.test"), QStringLiteral("Demo-pass-1"), false)));
        SecretServiceKeychain agentKeychain { QString::fromUtf8(build::kAgentKeychainService) };
        QNetworkAccessManager network;
        Pairing pairing(agentKeychain, network);
        QCOMPARE(QCoro::waitFor(pairing.pair(QStringLiteral("DEMO-2468"), QUrl(base), QStringLiteral("1"))),
            Pairing::Outcome::Paired);
        QSettings settings(QStringLiteral("Wexa"), QStringLiteral("Wexa"));
        settings.setValue(QStringLiteral("wexa.onboarded"), true);
        settings.setValue(QStringLiteral("wexa.taught.hotkey"), true);
        settings.sync();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("WEXA_API"), base);
        environment.insert(QStringLiteral("WEXA_IDENTITY_ACCOUNTS_URL"), base + QStringLiteral("/identity"));
        environment.insert(QStringLiteral("WEXA_IDENTITY_TOKEN_URL"), base + QStringLiteral("/identity"));
        environment.insert(QStringLiteral("WEXA_IDENTITY_API_KEY"), QStringLiteral("e2e-key"));
        // The client's own pattern, with what a line is when it is more than
        // information.
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
            QStringLiteral("[wexa] %{if-warning}warning: %{endif}%{if-critical}critical: %{endif}"
                           "%{if-fatal}fatal: %{endif}%{message}"));
        m_client.setProcessEnvironment(environment);
        m_client.setProcessChannelMode(QProcess::MergedChannels);
        connect(&m_client, &QProcess::readyRead, this, [this] { m_log += m_client.readAll(); });
        m_client.start(QStringLiteral(WEXA_CLIENT_PATH), {});
        QVERIFY(m_client.waitForStarted());
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            printClientLog();
    }

    void cleanupTestCase()
    {
        for (QProcess* process : { &m_client, &m_service }) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(10'000))
                process->kill();
        }
    }

    void theWindowOpensAtStart()
    {
        QVERIFY2(waitUntil([this] { return m_client.state() != QProcess::Running || mainWindow(880); },
                     kStartDeadlineMs),
            "no window within the deadline");
        QVERIFY2(m_client.state() == QProcess::Running,
            qPrintable(QStringLiteral("the client ended with code %1").arg(m_client.exitCode())));
        QTRY_VERIFY_WITH_TIMEOUT(m_log.contains("NO BUTTON"), kStepDeadlineMs);
    }

    void ctrlQEndsTheClient()
    {
        const std::optional<QString> window = mainWindow(880);
        QVERIFY(window);
        xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), *window });
        xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+q") });
        QVERIFY(m_client.waitForFinished(kStepDeadlineMs));
        QCOMPARE(m_client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_client.exitCode(), 0);
    }

    // "wexa --ask" starting the client: the window opens, and the panel that
    // was asked for comes over it with the keyboard.
    void aColdAskGivesThePanelTheKeyboard()
    {
        m_log.clear();
        m_client.start(QStringLiteral(WEXA_CLIENT_PATH), { QStringLiteral("--ask") });
        QVERIFY(m_client.waitForStarted());
        std::optional<QString> panel;
        QVERIFY2(waitUntil(
                     [&] {
                         return m_client.state() != QProcess::Running
                             || (mainWindow(880) && (panel = clientWindow(620, 620)));
                     },
                     kStartDeadlineMs),
            "no window and panel within the deadline");
        QCOMPARE(m_client.state(), QProcess::Running);
        QVERIFY2(waitUntil([&] { return xdotool({ QStringLiteral("getwindowfocus") }) == *panel; },
                     kStepDeadlineMs),
            qPrintable(QStringLiteral("the keyboard is at %1, the panel is %2")
                           .arg(xdotool({ QStringLiteral("getwindowfocus") }), *panel)));
        // And stays there once the launch is over.
        QTest::qWait(1500);
        QCOMPARE(xdotool({ QStringLiteral("getwindowfocus") }), *panel);
    }

    // A session that stops, or a person's kill, sends SIGTERM: the client
    // ends by itself, in order, with nothing to warn of.
    void aTerminationSignalEndsTheClientInOrder()
    {
        if (m_client.state() == QProcess::NotRunning) {
            m_log.clear();
            m_client.start(QStringLiteral(WEXA_CLIENT_PATH), {});
            QVERIFY(m_client.waitForStarted());
        }
        QVERIFY2(waitUntil([this] { return m_client.state() != QProcess::Running || mainWindow(880); },
                     kStartDeadlineMs),
            "no window within the deadline");
        QCOMPARE(m_client.state(), QProcess::Running);

        m_client.terminate();
        QVERIFY(m_client.waitForFinished(kStepDeadlineMs));
        m_log += m_client.readAll();
        QCOMPARE(m_client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_client.exitCode(), 0);
        QStringList warnings;
        static const QRegularExpression warning(
            QStringLiteral("^\\[wexa\\] (warning|critical|fatal): |runtime error:|Sanitizer"));
        for (const QString& line : QString::fromUtf8(m_log).split(QLatin1Char('\n'))) {
            if (warning.match(line).hasMatch())
                warnings.append(line);
        }
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestDesktopWithoutTray)
#include "test_desktop_without_tray.moc"
