// The application delegate: the main window it builds, the frame it keeps,
// and what it writes to the log at launch.

#include "manual_clock.h"
#include "recording_file_chooser.h"
#include "signed_in_service.h"

#include "agent/machine_state.h"
#include "agent/pairing.h"
#include "app/app_delegate.h"
#include "app/app_log.h"
#include "ask/ask_panel.h"
#include "client/memory_keychain.h"
#include "platform/dialog_file_chooser.h"
#include "shell/menu_contents.h"
#include "shell/menu_row.h"
#include "shell/root_window.h"
#include "shell/status_popover.h"
#include "shell/window_menu.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QJsonDocument>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <optional>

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

// How the desktop and the stored state are for a launch.
struct Desktop {
    bool paired = false;
    bool tray = false;
    // Started by "wexa --ask": the panel is asked for as the launch begins.
    bool ask = false;
};

// A delegate over the signed-in stand-in, by default with this computer not
// paired, so that launching opens the main window.
struct Launched {
    explicit Launched(test::SignedInService& service, Desktop desktop = {})
        : service(service)
        , paired(desktop.paired && pair(agentKeychain))
        , delegate({ service.keychain, agentKeychain, chooser, clock, service.identityConfig(),
              [tray = desktop.tray] { return tray; } })
    {
        QCoro::Task<> launching = delegate.launch();
        if (desktop.ask)
            delegate.toggleAskPanel();
        QCoro::waitFor(std::move(launching));
    }
    // The shown window asks for the unread count at once: its answer comes
    // before the test ends, so no request is left waiting at exit.
    ~Launched()
    {
        if (delegate.root() && delegate.root()->shown() == RootWindow::Shown::main) {
            (void)QTest::qWaitFor(
                [this] { return !service.server.requestsTo(QStringLiteral("/api/notifications")).isEmpty(); },
                10000);
        }
        QTest::qWait(100);
    }

    static bool pair(MemoryKeychain& keychain)
    {
        const Pairing::Credentials credentials { QStringLiteral("key-1"), QStringLiteral("m-1"),
            QStringLiteral("Office computer") };
        keychain.setRaw(
            Pairing::kAccount, QJsonDocument(credentials.toJson()).toJson(QJsonDocument::Compact));
        return true;
    }

    test::SignedInService& service;

    QTemporaryDir dataHome;
    // Before the delegate: its machine state reads its lists from there.
    bool dataHomeSet = qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    MemoryKeychain agentKeychain;
    bool paired;
    test::RecordingFileChooser chooser;
    test::ManualClock clock;
    AppDelegate delegate;
};

// Keeps its items in memory and notes, under its name, every read it is
// asked for in the list it shares with another: the Secret Service answers
// the reads of both keychains one at a time, in the order they were asked.
class SharedOrderKeychain final : public Keychain {
public:
    SharedOrderKeychain(QString name, QStringList& asked)
        : m_name(std::move(name))
        , m_asked(asked)
    {
    }
    QCoro::Task<std::optional<QString>> string(QString account) override
    {
        m_asked.append(m_name);
        return m_items.string(std::move(account));
    }
    QCoro::Task<> set(std::optional<QString> value, QString account) override
    {
        return m_items.set(std::move(value), std::move(account));
    }

private:
    QString m_name;
    QStringList& m_asked;
    MemoryKeychain m_items;
};

QFileDialog* shownFileDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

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

    // A task switcher tells the window, titled after its first section from
    // the start, from the ask panel.
    void windowTitlesTellTheWindowsApart()
    {
        Launched launched(*m_service);
        QWidget* window = launched.delegate.window();
        QVERIFY(window && window->isVisible());
        launched.delegate.toggleAskPanel();
        QVERIFY(launched.delegate.panel()->isShown());
        QCOMPARE(window->windowTitle(), QStringLiteral("Ask \u2014 Wexa"));
        QCOMPARE(launched.delegate.panel()->window()->windowTitle(), QStringLiteral("Ask panel \u2014 Wexa"));
        launched.delegate.panel()->close();
    }

    // "wexa --ask" starting the client: the panel comes last, over the
    // window the launch opens, and what the person types goes into it.
    void aPanelAskedForAtStartHasTheKeyboard_data()
    {
        QTest::addColumn<bool>("paired");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("window");
        QTest::newRow("not paired: the window opens") << false << true << true;
        QTest::newRow("no tray: the window opens") << true << false << true;
        QTest::newRow("tray and paired: no window") << true << true << false;
    }
    void aPanelAskedForAtStartHasTheKeyboard()
    {
        QFETCH(bool, paired);
        QFETCH(bool, tray);
        QFETCH(bool, window);
        Launched launched(*m_service, { .paired = paired, .tray = tray, .ask = true });
        AskPanel* panel = launched.delegate.panel();
        QVERIFY(panel->isShown());
        QCOMPARE(launched.delegate.window() && launched.delegate.window()->isVisible(), window);
        QVERIFY(QTest::qWaitForWindowActive(panel->window()));
        QTest::qWait(100);
        QCOMPARE(QApplication::activeWindow(), panel->window());
        QCOMPARE(QApplication::focusWidget(), panel->view()->input());
        panel->close();
    }

    // Its row, the hot key and "wexa --ask" alike: the panel comes over the
    // popover, which closes.
    void openingTheAskPanelClosesThePopover_data()
    {
        QTest::addColumn<bool>("byRow");
        QTest::newRow("the popover's row") << true;
        QTest::newRow("the hot key or wexa --ask") << false;
    }
    void openingTheAskPanelClosesThePopover()
    {
        QFETCH(bool, byRow);
        Launched launched(*m_service, { .paired = true, .tray = true });
        StatusPopover& popover = launched.delegate.popover();
        popover.showAt(QRect(400, 0, 22, 22));
        QVERIFY(QTest::qWaitForWindowExposed(&popover));
        if (byRow) {
            auto* contents = popover.findChild<MenuContents*>();
            QVERIFY(contents);
            for (MenuRow* row : contents->rows()) {
                if (row->text() == QLatin1String("Ask Wexa"))
                    QTest::mouseClick(row, Qt::LeftButton);
            }
        } else {
            launched.delegate.toggleAskPanel();
        }
        QVERIFY(launched.delegate.panel()->isShown());
        QVERIFY(!popover.isVisible());
        launched.delegate.panel()->close();
    }

    // The first run's folder chooser, like every dialog the client opens,
    // belongs to the window it was asked from: a tiling desktop floats it
    // there rather than tile it beside the window.
    void everyDialogBelongsToAWindow()
    {
        QTemporaryDir dataHome;
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        MemoryKeychain agentKeychain;
        DialogFileChooser dialogs;
        test::ManualClock clock;
        AppDelegate delegate({ m_service->keychain, agentKeychain, dialogs, clock,
            m_service->identityConfig(), [] { return true; } });
        QCoro::waitFor(delegate.launch());
        QWidget* window = delegate.window();
        QVERIFY(QTest::qWaitForWindowActive(window));

        QCoro::Task<> granting = delegate.machine().grantFolder();
        QFileDialog* chooser = nullptr;
        QTRY_VERIFY((chooser = shownFileDialog()));
        QStringList orphans;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = top->windowType();
            if (!top->isVisible() || (type != Qt::Dialog && type != Qt::Sheet))
                continue;
            if (!top->windowHandle() || top->windowHandle()->transientParent() != window->windowHandle())
                orphans.append(top->windowTitle());
        }
        chooser->reject();
        QCoro::waitFor(std::move(granting));
        QVERIFY2(orphans.isEmpty(), qPrintable(orphans.join(QStringLiteral(", "))));
        // The window's first unread request ends before the test does.
        QTRY_VERIFY(!m_service->server.requestsTo(QStringLiteral("/api/notifications")).isEmpty());
        QTest::qWait(100);
    }

    // With nobody signed in the window waits for the session's reads alone:
    // they are asked before the pairing's, not queued behind them.
    void theSessionIsReadBeforeThePairing()
    {
        QStringList asked;
        SharedOrderKeychain session(QStringLiteral("session"), asked);
        SharedOrderKeychain agent(QStringLiteral("agent"), asked);
        QTemporaryDir dataHome;
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        test::RecordingFileChooser chooser;
        test::ManualClock clock;
        {
            AppDelegate delegate({ session, agent, chooser, clock, m_service->identityConfig() });
            QTRY_VERIFY(asked.contains(QStringLiteral("agent")));
        }
        QCOMPARE(asked.mid(0, 3),
            QStringList({ QStringLiteral("session"), QStringLiteral("session"), QStringLiteral("agent") }));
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

    // The popover's setup row is the tray's way to the window: it brings
    // back the main window, which holds the computer's panel in Settings,
    // and opens no window of its own.
    void thePopoversSetupRowOpensTheMainWindow()
    {
        Launched launched(*m_service);
        QWidget* window = launched.delegate.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->hide();

        StatusPopover& popover = launched.delegate.popover();
        popover.showAt(QRect(400, 0, 22, 22));
        QVERIFY(QTest::qWaitForWindowExposed(&popover));
        auto* contents = popover.findChild<MenuContents*>();
        QVERIFY(contents);
        MenuRow* setup = nullptr;
        for (MenuRow* row : contents->rows()) {
            if (row->isVisible() && row->text().endsWith(QChar(0x2026)))
                setup = row;
        }
        QVERIFY(setup);
        QTest::mouseClick(setup, Qt::LeftButton);

        QVERIFY(window->isVisible());
        QVERIFY(!popover.isVisible());
        QCOMPARE(launched.delegate.window(), window);
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY2(top == window || !top->isVisible(), qPrintable(top->windowTitle()));
    }

    // With no tray to show the icon, a signed-in, paired client would have
    // no way to be seen or ended: its window opens at once, offers what the
    // popover does, and ends the client on Ctrl+Q or when it is closed.
    void withoutATrayTheWindowStandsInForIt_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Ctrl+Q") << true;
        QTest::newRow("closing the window") << false;
    }
    void withoutATrayTheWindowStandsInForIt()
    {
        QFETCH(bool, byKey);
        Launched launched(*m_service, { .paired = true, .tray = false });
        QWidget* window = launched.delegate.window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(launched.delegate.root()->shown(), RootWindow::Shown::main);
        QVERIFY(!launched.delegate.trayIcon());

        auto* menu = window->findChild<WindowMenu*>();
        QVERIFY(menu && menu->isVisible());
        QStringList items;
        for (QAction* action : menu->findChild<QMenu*>()->actions()) {
            if (action->isVisible() && !action->isSeparator())
                items.append(action->text());
        }
        QCOMPARE(items,
            (QStringList { QStringLiteral("Pause"),
                // No global key on the test platform: the command to bind is named.
                QStringLiteral("Ask Wexa\twexa --ask"), QStringLiteral("Open Wexa on the web"),
                QStringLiteral("Quit") }));
        menu->pauseAction()->trigger();
        QVERIFY(!launched.delegate.machine().working());
        QCOMPARE(menu->pauseAction()->text(), QStringLiteral("Start working"));
        menu->askAction()->trigger();
        QVERIFY(launched.delegate.panel()->isShown());
        launched.delegate.panel()->close();

        QSignalSpy quitting(&launched.delegate, &AppDelegate::quitting);
        QVERIFY(QTest::qWaitForWindowActive(window));
        if (byKey)
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        else
            window->close();
        QCOMPARE(quitting.size(), 1);
    }

    // With a tray, closing the window only hides it: the icon stays.
    void withATrayClosingTheWindowKeepsTheClient()
    {
        Launched launched(*m_service, { .paired = false, .tray = true });
        QWidget* window = launched.delegate.window();
        QVERIFY(window && window->isVisible());
        QVERIFY(!window->findChild<WindowMenu*>());
        QSignalSpy quitting(&launched.delegate, &AppDelegate::quitting);
        window->close();
        QCOMPARE(quitting.size(), 0);
    }

    // A stored session the identity service refuses at start signs out, and
    // the sign-in window shows, also where only the tray icon would.
    void aSessionRefusedAtStartShowsTheSignInWindow()
    {
        m_service->keychain.setRaw(Session::kRefreshAccount, "revoked-refresh-token");
        Launched launched(*m_service, { .paired = true, .tray = true });
        QTRY_VERIFY(launched.delegate.window() && launched.delegate.window()->isVisible());
        QVERIFY(!launched.delegate.session().email());
        QCOMPARE(launched.delegate.root()->shown(), RootWindow::Shown::signIn);
    }

    // Where the global key cannot be had, the line that says so points to
    // where "Ask Wexa" is: the window's menu when there is no tray.
    void theKeysWarningPointsWhereAskWexaIs()
    {
        LogCapture log;
        Launched launched(*m_service, { .paired = true, .tray = false });
        QString warning;
        for (const QString& line : log.lines()) {
            if (line.contains(QLatin1String("wexa --ask")))
                warning = line;
        }
        QVERIFY2(!warning.isEmpty(), qPrintable(log.lines().join(QLatin1Char('\n'))));
        QVERIFY2(!warning.contains(QLatin1String("tray")), qPrintable(warning));
        QVERIFY2(warning.contains(QLatin1String("window's Wexa menu")), qPrintable(warning));
    }

    // The web engine's start-up lines are off by default; the client's own
    // information and every library's warnings stay on.
    void theWebEnginesStartUpLinesAreOffByDefault_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("shown");

        QTest::newRow("graphics set-up") << "qt.webenginecontext" << int(QtInfoMsg) << false;
        QTest::newRow("sandbox note") << "default" << int(QtInfoMsg) << false;
        QTest::newRow("web engine warnings") << "qt.webenginecontext" << int(QtWarningMsg) << true;
        QTest::newRow("other warnings") << "default" << int(QtWarningMsg) << true;
        QTest::newRow("the client's own") << "wexa.app" << int(QtInfoMsg) << true;
    }

    void theWebEnginesStartUpLinesAreOffByDefault()
    {
        QFETCH(QString, category);
        QFETCH(int, level);
        QFETCH(bool, shown);
        quietLibraryLogs();
        const QByteArray name = category.toLatin1();
        std::optional<QLoggingCategory> named;
        const QLoggingCategory* logging = &lcApp();
        if (category == QLatin1String("default"))
            logging = QLoggingCategory::defaultCategory();
        else if (category != QLatin1String("wexa.app"))
            logging = &named.emplace(name.constData());
        QCOMPARE(logging->isEnabled(QtMsgType(level)), shown);
        QLoggingCategory::setFilterRules({});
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
