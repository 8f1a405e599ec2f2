// The client as a user meets it on an X11 desktop: started against the local
// stand-in service beside a system tray (trayer), its tray icon clicked, the
// global hot key pressed, and a second launch made. Runs under Xvfb.

#include "local_service_process.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10'000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList& arguments) { return run(QStringLiteral("xdotool"), arguments); }

// Visible windows whose title is exactly this.
bool windowShown(const QString& title)
{
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    return !xdotool(
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern })
                .isEmpty();
}

// The centre of the client's tray icon: its small window inside the tray.
std::optional<QPoint> trayIconCentre()
{
    const QStringList windows = xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--class"), QStringLiteral("wexa") })
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    static const QRegularExpression geometry(
        QStringLiteral("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)"),
        QRegularExpression::DotMatchesEverythingOption);
    for (const QString& window : windows) {
        const auto match = geometry.match(xdotool({ QStringLiteral("getwindowgeometry"), window }));
        if (!match.hasMatch())
            continue;
        const int width = match.captured(3).toInt();
        const int height = match.captured(4).toInt();
        if (width > 1 && width <= 64 && height > 1 && height <= 64)
            return QPoint(match.captured(1).toInt() + width / 2, match.captured(2).toInt() + height / 2);
    }
    return std::nullopt;
}

} // namespace

// Deadlines are generous: on a loaded machine a sanitised client takes long to
// start, and every wait ends as soon as what it waits for has happened.
constexpr int kStartDeadlineMs = 90'000;
constexpr int kStepDeadlineMs = 30'000;

class TestDesktopEndToEnd : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QProcess m_tray;
    QProcess m_service;
    QProcess m_client;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    // Everything the client printed, gathered as it comes.
    QByteArray m_log;
    bool m_started = false;

    void printClientLog()
    {
        m_log += m_client.readAll();
        qInfo("the client's output so far:\n%s", m_log.constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server");
        for (const char* tool : { "xdotool", "trayer" }) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("needs %1").arg(QString::fromLatin1(tool))));
        }
        m_tray.start(QStringLiteral("trayer"),
            { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                QStringLiteral("--width"), QStringLiteral("100"), QStringLiteral("--height"),
                QStringLiteral("24") });
        QVERIFY(m_tray.waitForStarted());

        const std::optional<QString> started = wexa::test::startLocalService(
            m_service, QStringLiteral(WEXA_LOCAL_SERVICE_PATH), QDir(m_home.path()), kStepDeadlineMs);
        QVERIFY2(started, "the local service did not say its port");
        const QString base = *started;

        for (const char* folder : { "config", "data", "runtime" })
            QDir(m_home.path()).mkpath(QString::fromLatin1(folder));
        // Qt takes a runtime folder only when it is the user's alone; else it
        // falls back to the shared one, where another client may answer.
        QVERIFY(QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The tray's line is a debug line of its own category.
        m_environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("wexa.app.debug=true"));
        m_environment.insert(QStringLiteral("WEXA_API"), base);
        m_environment.insert(
            QStringLiteral("WEXA_IDENTITY_ACCOUNTS_URL"), base + QStringLiteral("/identity"));
        m_environment.insert(QStringLiteral("WEXA_IDENTITY_TOKEN_URL"), base + QStringLiteral("/identity"));
        m_environment.insert(QStringLiteral("WEXA_IDENTITY_API_KEY"), QStringLiteral("e2e-key"));
        m_client.setProcessEnvironment(m_environment);
        m_client.setProcessChannelMode(QProcess::MergedChannels);
        connect(&m_client, &QProcess::readyRead, this, [this] { m_log += m_client.readAll(); });
        m_client.start(QStringLiteral(WEXA_CLIENT_PATH), {});
        QVERIFY(m_client.waitForStarted());
        m_started = true;
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            printClientLog();
    }

    void cleanupTestCase()
    {
        if (!m_started && m_client.state() != QProcess::NotRunning)
            printClientLog();
        for (QProcess* process : { &m_client, &m_service, &m_tray }) {
            process->terminate();
            if (!process->waitForFinished(10'000))
                process->kill();
        }
    }

    void opensTheMainWindowWhenNobodyIsSignedIn()
    {
        QTRY_VERIFY_WITH_TIMEOUT(
            m_client.state() != QProcess::Running || windowShown(QStringLiteral("Wexa")), kStartDeadlineMs);
        // A client that ended at once (another one answered for it, or it
        // crashed) fails here, not at the deadline.
        QVERIFY2(m_client.state() == QProcess::Running,
            qPrintable(QStringLiteral("the client ended with code %1").arg(m_client.exitCode())));
        // The tray icon follows once the window is drawn.
        QTRY_VERIFY_WITH_TIMEOUT(m_log.contains("status item: button=yes"), kStepDeadlineMs);
    }

    void theTrayIconTogglesThePopover()
    {
        std::optional<QPoint> icon;
        QTRY_VERIFY_WITH_TIMEOUT((icon = trayIconCentre()).has_value(), kStepDeadlineMs);
        const QStringList click { QStringLiteral("mousemove"), QString::number(icon->x()),
            QString::number(icon->y()), QStringLiteral("click"), QStringLiteral("1") };
        xdotool(click);
        QTRY_VERIFY_WITH_TIMEOUT(windowShown(QStringLiteral("Wexa status")), kStepDeadlineMs);
        xdotool(click);
        QTRY_VERIFY_WITH_TIMEOUT(!windowShown(QStringLiteral("Wexa status")), kStepDeadlineMs);
    }

    void theHotKeyTogglesTheAskPanel()
    {
        xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+shift+h") });
        QTRY_VERIFY_WITH_TIMEOUT(windowShown(QStringLiteral("Ask panel \u2014 Wexa")), kStepDeadlineMs);
        xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+shift+h") });
        QTRY_VERIFY_WITH_TIMEOUT(!windowShown(QStringLiteral("Ask panel \u2014 Wexa")), kStepDeadlineMs);
    }

    void aSecondLaunchHandsOverToTheFirst()
    {
        QProcess second;
        second.setProcessEnvironment(m_environment);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QStringLiteral(WEXA_CLIENT_PATH), {});
        const bool finished = second.waitForFinished(kStartDeadlineMs);
        if (!finished || second.exitCode() != 0)
            qInfo("the second launch's output:\n%s", second.readAll().constData());
        QVERIFY(finished);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(m_client.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestDesktopEndToEnd)
#include "test_desktop_end_to_end.moc"
