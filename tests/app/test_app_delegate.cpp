// The application delegate: the main window it builds, the frame it keeps,
// and what it writes to the log at launch.

#include "manual_clock.h"
#include "recording_file_chooser.h"
#include "signed_in_service.h"

#include "app/app_delegate.h"
#include "app/app_log.h"
#include "client/memory_keychain.h"

#include <QSettings>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

using namespace wexa;

namespace {

const QString kFrame = QStringLiteral("WexaMainWindow");

// What the process logs while one is alive.
class LogCapture {
public:
    LogCapture()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { s_lines->append(text); });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QStringList lines() const { return m_lines; }

private:
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

// A delegate over the signed-in stand-in, with this computer not paired, so
// that launching opens the main window.
struct Launched {
    explicit Launched(test::SignedInService& service)
        : service(service)
        , delegate({ service.keychain, agentKeychain, chooser, clock, service.identityConfig() })
    {
        QCoro::waitFor(delegate.launch());
    }
    // The shown window asks for the unread count at once: its answer comes
    // before the test ends, so no request is left waiting at exit.
    ~Launched()
    {
        (void)QTest::qWaitFor(
            [this] { return !service.server.requestsTo(QStringLiteral("/api/notifications")).isEmpty(); },
            10000);
        QTest::qWait(100);
    }

    test::SignedInService& service;

    QTemporaryDir dataHome;
    // Before the delegate: its machine state reads its lists from there.
    bool dataHomeSet = qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    MemoryKeychain agentKeychain;
    test::RecordingFileChooser chooser;
    test::ManualClock clock;
    AppDelegate delegate;
};

} // namespace

class TestAppDelegate : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("WexaTest"));
        QCoreApplication::setApplicationName(QStringLiteral("test_app_delegate"));
        m_service = std::make_unique<test::SignedInService>();
    }
    void init()
    {
        m_service->reset();
        QSettings().clear();
        QSettings().setValue(QStringLiteral("wexa.onboarded"), true);
    }
    void cleanupTestCase() { m_service.reset(); }

    void theWindowIsTitledAfterTheFirstSectionFromTheStart()
    {
        Launched launched(*m_service);
        QWidget* window = launched.delegate.window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Ask Wexa"));
    }

    // Saved a moment after each change while the window stays open, so a
    // process that is killed keeps it.
    void theFrameIsSavedSoonAfterEveryMoveAndResize()
    {
        Launched launched(*m_service);
        QWidget* window = launched.delegate.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(600);
        QSettings().remove(kFrame);

        window->move(window->pos() + QPoint(31, 17));
        QTRY_VERIFY(!QSettings().value(kFrame).toByteArray().isEmpty());
        QCOMPARE(QSettings().value(kFrame).toByteArray(), window->saveGeometry());

        window->resize(window->size() + QSize(40, 30));
        QTRY_COMPARE(QSettings().value(kFrame).toByteArray(), window->saveGeometry());
        QVERIFY(window->isVisible());
    }

    // The status item's line is a debug line, off unless asked for.
    void launchingLogsNothingByDefault()
    {
        LogCapture log;
        Launched launched(*m_service);
        QVERIFY(!lcApp().isDebugEnabled());
        QVERIFY(lcApp().isInfoEnabled());
        // Only a missing tray is worth a line by default.
        for (const QString& line : log.lines()) {
            if (line.contains(QLatin1String("status item")))
                QVERIFY2(
                    line.contains(QLatin1String("NO BUTTON")) && !QSystemTrayIcon::isSystemTrayAvailable(),
                    qPrintable(line));
        }
    }
};

QTEST_MAIN(TestAppDelegate)
#include "test_app_delegate.moc"
