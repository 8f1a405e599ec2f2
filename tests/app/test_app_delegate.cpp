// The application delegate: the main window it builds, the frame it keeps,
// and what it writes to the log at launch.

#include "end_client.h"
#include "manual_clock.h"
#include "recording_file_chooser.h"
#include "signed_in_service.h"
#include "slow_token_exchange.h"

#include "agent/machine_state.h"
#include "agent/pairing.h"
#include "app/app_delegate.h"
#include "app/app_log.h"
#include "ask/ask_panel.h"
#include "client/memory_keychain.h"
#include "core/unfinished_work.h"
#include "diary/booking_view.h"
#include "diary/time_field.h"
#include "diary/toggle_switch.h"
#include "diary/working_week_card.h"
#include "fake_booking_service.h"
#include "fake_outbox_service.h"
#include "outbox/draft_card.h"
#include "outbox/outbox_view.h"
#include "platform/dialog_file_chooser.h"
#include "platform/termination_signals.h"
#include "shell/finishing_card.h"
#include "shell/main_window.h"
#include "shell/menu_contents.h"
#include "shell/menu_row.h"
#include "shell/root_window.h"
#include "shell/status_popover.h"
#include "shell/window_menu.h"
#include "ui/ghost_button.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <atomic>
#include <csignal>
#include <optional>
#include <thread>

using namespace wexa;
using namespace std::chrono_literals;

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
    // The client ends as it ends itself, so that no request of its window
    // (the unread count's, asked for at once) is left waiting at exit.
    ~Launched()
    {
        const bool ended = test::endClient(delegate);
        if (!QTest::currentTestFailed())
            QVERIFY2(ended, "the client did not end by itself");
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

// Holds the booking settings' saves for a while before the stand-in
// handles them: a slow network behind which edits queue up.
class SlowSaves {
public:
    explicit SlowSaves(fake::FakeServer& server)
    {
        server.guard(QStringLiteral("/api/booking/settings"),
            [held = m_held](const fake::FakeRequest& request) -> std::optional<fake::FakeReply> {
                if (request.method != "PATCH")
                    return std::nullopt;
                for (auto waited = 0ms; waited < held->load(); waited += 10ms)
                    std::this_thread::sleep_for(10ms);
                return std::nullopt;
            });
    }
    ~SlowSaves() { release(); }
    void hold(std::chrono::milliseconds time) { *m_held = time; }
    void release() { *m_held = 0ms; }

private:
    std::shared_ptr<std::atomic<std::chrono::milliseconds>> m_held
        = std::make_shared<std::atomic<std::chrono::milliseconds>>(0ms);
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
    std::unique_ptr<fake::FakeOutboxService> m_outbox;
    std::unique_ptr<fake::FakeBookingService> m_booking;
    std::unique_ptr<SlowSaves> m_slowSaves;
    std::unique_ptr<test::SlowTokenExchange> m_slowTokens;

    static MainWindow* mainWindow(Launched& launched)
    {
        return qobject_cast<MainWindow*>(launched.delegate.root()->current());
    }

    // What the quit path tests do before quitting: an edit the service does
    // not have yet. Returns a check that the stand-in holds it.
    std::function<bool()> editBeforeQuitting(Launched& launched, const QString& edit)
    {
        MainWindow* main = mainWindow(launched);
        if (!main)
            return {};
        if (edit == QLatin1String("draft body")) {
            main->setSurface(Surface::outbox);
            auto* view = qobject_cast<OutboxView*>(main->sectionView(Surface::outbox));
            if (!view || !QTest::qWaitFor([view] { return view->isLoaded(); }, 10000))
                return {};
            DraftCard* card = view->card(QStringLiteral("dr-1"));
            if (!card)
                return {};
            Q_EMIT card->toggleRequested();
            QPlainTextEdit* body = card->bodyEditor();
            body->setFocus();
            body->moveCursor(QTextCursor::End);
            QTest::keyClicks(body, QStringLiteral(" RACEG"));
            return [this] {
                const QJsonArray drafts = m_outbox->drafts();
                for (const QJsonValue& draft : drafts) {
                    if (draft[QStringLiteral("id")] == QStringLiteral("dr-1"))
                        return draft[QStringLiteral("body")].toString().endsWith(QLatin1String(" RACEG"));
                }
                return false;
            };
        }
        main->setSurface(Surface::booking);
        auto* view = qobject_cast<BookingView*>(main->sectionView(Surface::booking));
        if (!view || !QTest::qWaitFor([view] { return view->isLoaded(); }, 10000))
            return {};
        view->setupButton()->click();
        WorkingWeekCard* week = view->weekCard();
        if (!week || week->dayRows().size() < 3)
            return {};
        const auto day = [this](int index) {
            return m_booking->settings()[QStringLiteral("days")].toArray().at(index).toObject();
        };
        if (edit == QLatin1String("booking name")) {
            m_slowSaves->hold(1500ms);
            week->nameField()->setText(QStringLiteral("Ada's calls"));
            QTest::keyClick(week->nameField(), Qt::Key_Return);
            return [this] {
                return m_booking->settings()[QStringLiteral("title")] == QStringLiteral("Ada's calls");
            };
        }
        if (edit == QLatin1String("a time being typed")) {
            TimeField* start = week->dayRows().at(1).start;
            start->setFocus();
            start->selectAll();
            QTest::keyClicks(start, QStringLiteral("07:45"));
            return [day] { return day(1)[QStringLiteral("start")] == QStringLiteral("07:45"); };
        }
        // Two days switched off behind a slow save.
        m_slowSaves->hold(1500ms);
        week->dayRows().at(1).toggle->click();
        week->dayRows().at(2).toggle->click();
        if (!week->isSaving())
            return {};
        return [day] {
            return !day(1)[QStringLiteral("on")].toBool() && !day(2)[QStringLiteral("on")].toBool();
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("WexaTest"));
        QCoreApplication::setApplicationName(QStringLiteral("test_app_delegate"));
        m_service = std::make_unique<test::SignedInService>();
        m_outbox = std::make_unique<fake::FakeOutboxService>(m_service->server);
        m_booking = std::make_unique<fake::FakeBookingService>(m_service->server);
        m_slowSaves = std::make_unique<SlowSaves>(m_service->server);
        m_slowTokens = std::make_unique<test::SlowTokenExchange>(m_service->server);
    }
    void init()
    {
        m_service->reset();
        m_slowSaves->release();
        m_slowTokens->slowNext(0);
        m_outbox->clear();
        m_outbox->seedDemo();
        m_booking->seedDemo();
        QSettings().clear();
        QSettings().setValue(QStringLiteral("wexa.onboarded"), true);
    }
    void cleanupTestCase()
    {
        m_slowTokens.reset();
        m_slowSaves.reset();
        m_booking.reset();
        m_outbox.reset();
        m_service.reset();
    }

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
        QVERIFY(test::endClient(delegate));
        QVERIFY2(orphans.isEmpty(), qPrintable(orphans.join(QStringLiteral(", "))));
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
        // Compared, not only present: on a loaded machine a save from before
        // the move may land after the removal above.
        QTRY_COMPARE(QSettings().value(kFrame).toByteArray(), window->saveGeometry());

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
    // Every edit the user made before quitting reaches the service before
    // the client ends: an edit that waits for its delayed save, a time
    // still being typed, saves under way and edits queued behind them.
    void quittingSendsAndWaitsForWhatTheUserChanged_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("how");
        for (const char* how : { "Ctrl+Q", "the popover's Quit", "closing the window" }) {
            for (const char* edit :
                { "draft body", "booking name", "a time being typed", "two days switched" })
                QTest::addRow("%s, %s", edit, how) << edit << how;
        }
    }
    void quittingSendsAndWaitsForWhatTheUserChanged()
    {
        QFETCH(QString, edit);
        QFETCH(QString, how);
        Launched launched(*m_service, { .paired = true, .tray = how == QLatin1String("the popover's Quit") });
        launched.delegate.openSetup(); // with a tray it would not open by itself
        QWidget* window = launched.delegate.window();
        QVERIFY(QTest::qWaitForWindowActive(window));
        const std::function<bool()> kept = editBeforeQuitting(launched, edit);
        QVERIFY(kept);
        QVERIFY(!kept());

        QSignalSpy ended(&launched.delegate, &AppDelegate::ended);
        if (how == QLatin1String("Ctrl+Q")) {
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        } else if (how == QLatin1String("closing the window")) {
            window->close();
        } else {
            StatusPopover& popover = launched.delegate.popover();
            popover.showAt(QRect(400, 0, 22, 22));
            MenuRow* quit = popover.findChild<MenuContents*>()->rows().constLast();
            QCOMPARE(quit->text(), QStringLiteral("Quit"));
            QTest::mouseClick(quit, Qt::LeftButton);
        }
        QVERIFY(launched.delegate.isQuitting());
        QVERIFY(ended.wait(10000));
        QVERIFY(kept());
        QVERIFY(!launched.delegate.window());
    }

    // While it waits, the window says so; a service that never answers holds
    // the client no longer than the bound, and what was given up is named
    // in the log. A second Ctrl+Q ends it at once.
    void quittingGivesUpAtTheBoundOrASecondQuit_data()
    {
        QTest::addColumn<bool>("secondQuit");
        QTest::newRow("the bound") << false;
        QTest::newRow("a second Ctrl+Q") << true;
    }
    void quittingGivesUpAtTheBoundOrASecondQuit()
    {
        QFETCH(bool, secondQuit);
        Launched launched(*m_service, { .paired = true, .tray = false });
        QWidget* window = launched.delegate.window();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(editBeforeQuitting(launched, QStringLiteral("booking name")));
        m_slowSaves->hold(60s);
        QTRY_VERIFY(UnfinishedWork::instance().count() > 0);

        LogCapture log;
        QSignalSpy ended(&launched.delegate, &AppDelegate::ended);
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        auto* finishing = window->findChild<FinishingCard*>();
        QVERIFY(finishing && finishing->isVisible());
        QTest::qWait(100);
        QCOMPARE(ended.size(), 0);
        if (secondQuit)
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        else
            launched.clock.advance(OrderlyQuit::kBound);
        QVERIFY(ended.wait(2000));
        // The save, or the token exchange before it on a slow machine.
        const QStringList givenUp = log.lines().filter(QStringLiteral("quitting: gave up on "));
        QVERIFY2(givenUp.size() == 1
                && (givenUp.first().contains(QLatin1String("PATCH /api/booking/settings"))
                    || givenUp.first().contains(QLatin1String("POST /identity/v1/token"))),
            qPrintable(log.lines().join(QLatin1Char('\n'))));
        m_slowSaves->release();
        QTRY_COMPARE(UnfinishedWork::instance().count(), 0);
    }

    // What the desktop sends may come twice without anyone asking twice: a
    // session that stops sends SIGTERM and SIGHUP together, and the close
    // button of a window that says it is finishing may be clicked again.
    // The quit goes on: the save it waits for reaches the service, and
    // nothing is given up.
    void whatTheDesktopSendsTwiceLetsTheSaveFinish_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("SIGTERM, then SIGHUP") << "signals";
        QTest::newRow("closing the window twice, without a tray") << "closing";
    }
    void whatTheDesktopSendsTwiceLetsTheSaveFinish()
    {
        QFETCH(QString, how);
        Launched launched(*m_service, { .paired = true, .tray = false });
        TerminationSignals termination;
        launched.delegate.quitWithTheDesktop(termination);
        QWidget* window = launched.delegate.window();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The draft's body waits for its delayed save, which quitting sends:
        // behind a slow token exchange, it is under way a while.
        const std::function<bool()> kept = editBeforeQuitting(launched, QStringLiteral("draft body"));
        QVERIFY(kept);
        QVERIFY(!kept());
        m_slowTokens->slowNext();

        LogCapture log;
        QSignalSpy ended(&launched.delegate, &AppDelegate::ended);
        if (how == QLatin1String("signals")) {
            QCOMPARE(::raise(SIGTERM), 0);
            QCOMPARE(::raise(SIGHUP), 0);
            QTRY_VERIFY(launched.delegate.isQuitting());
        } else {
            window->close();
            QVERIFY(launched.delegate.isQuitting());
            window->close();
            QVERIFY(window->isVisible());
            QVERIFY(window->findChild<FinishingCard*>());
        }
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
        QVERIFY(kept());
        QVERIFY2(log.lines().filter(QStringLiteral("quitting:")).isEmpty(),
            qPrintable(log.lines().join(QLatin1Char('\n'))));
    }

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
