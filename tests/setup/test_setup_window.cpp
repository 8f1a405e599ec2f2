// The "This computer" panel against the agent's stand-in: its two faces,
// pairing by code, the folder and tool cards, and the browser and screen
// sections.

#include "agent_stand_in.h"
#include "manual_clock.h"
#include "recording_file_chooser.h"
#include "recording_opener.h"
#include "screenshot.h"
#include "wait_for.h"

#include "agent/grants.h"
#include "agent/machine_state.h"
#include "agent/tools.h"
#include "client/wexa_mac_config.h"
#include "platform/screen_permission.h"
#include "platform/url_opener.h"
#include "platform/web_browser.h"
#include "setup/browser_access_section.h"
#include "setup/connect_section.h"
#include "setup/screen_access_section.h"
#include "setup/setup_list_row.h"
#include "setup/setup_window.h"
#include "ui/capsule_button.h"
#include "ui/door.h"
#include "ui/ghost_button.h"
#include "ui/text_button.h"
#include "ui/wexa_mac_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <qcorotimer.h>

using namespace wexa;

namespace {

using test::RecordingOpener;

// Reads and field lookups finish at once with kUnavailable, so no page is loaded. The count of
// forgetWebsiteData() calls is what tells a test whether a disconnect also cleared the website
// data.
class RecordingBrowser : public WebBrowser {
public:
    QCoro::Task<Outcome> read(QString) override { co_return Outcome { {}, kUnavailable }; }
    QCoro::Task<Outcome> fields(QString) override { co_return Outcome { {}, kUnavailable }; }
    void forgetWebsiteData() override { ++forgotten; }
    int forgotten = 0;
};

// request() counts the call but leaves granted alone. A test that wants the user to say yes has to
// set granted itself before the click that leads to the request.
class SettablePermission : public ScreenPermission {
public:
    bool preflight() const override { return granted; }
    void request() override { ++requests; }
    bool granted = true;
    int requests = 0;
};

// Writes a tool description for the file chooser to hand over and returns its path. The name goes
// into the JSON as it is, so it must hold nothing that JSON would need escaped. The file is
// closed, and so flushed, when QFile leaves scope.
QString writeTool(const QString& folder, const QString& name, bool reversible)
{
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".json");
    QFile file(path);
    // QVERIFY cannot be used here, since it expands to a plain return and this function returns a
    // value.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write a tool");
    // %2 stands outside quotes so that it becomes a JSON boolean: false gives "reversible":false,
    // not a string. Both markers are filled in one pass, so a marker inside the name would not be
    // replaced in turn.
    file.write(
        QStringLiteral(R"({"name":"%1","description":"Tidies up","executable":"/bin/echo","arguments":[],)"
                       R"("args":[],"reversible":%2,"artifact":""})")
            .arg(name, reversible ? QStringLiteral("true") : QStringLiteral("false"))
            .toUtf8());
    return path;
}

QString shots() { return QStringLiteral("/tmp/shots/browser"); }

// A keychain that answers a little later, as the Secret Service does.
class SlowKeychain : public Keychain {
public:
    explicit SlowKeychain(Keychain& inner)
        : m_inner(inner)
    {
    }
    // The account is taken by value because the coroutine suspends before using it, and a
    // reference could be gone by then.
    QCoro::Task<std::optional<QString>> string(QString account) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        co_return co_await m_inner.string(account);
    }
    QCoro::Task<> set(std::optional<QString> value, QString account) override
    {
        // The delay comes before the write, so for these 30 ms the inner keychain still holds the
        // old value.
        co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        co_await m_inner.set(std::move(value), std::move(account));
    }

private:
    // Borrowed, so the wrapped keychain has to outlive this object.
    Keychain& m_inner;
};

} // namespace

class TestSetupWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test::AgentStandIn> m_stand;
    test::ManualClock m_clock;
    test::RecordingFileChooser m_chooser;
    RecordingOpener m_opener;
    RecordingBrowser m_browser;
    SettablePermission m_permission;
    std::unique_ptr<SlowKeychain> m_slowKeychain;
    std::unique_ptr<MachineState> m_machine;
    std::unique_ptr<SetupWindow> m_window;
    // One directory for the whole run, removed with its contents when the test object is
    // destroyed.
    QTemporaryDir m_files;

    SetupWindow& makeWindow(Keychain* keychain = nullptr)
    {
        m_machine = std::make_unique<MachineState>(
            keychain ? *keychain : static_cast<Keychain&>(m_stand->agentKeychain), m_chooser, m_clock);
        // Tests look at the window's face as soon as this function returns, so loading has to be
        // over before the window is built.
        QCoro::waitFor(m_machine->loaded());
        m_window = std::make_unique<SetupWindow>(*m_machine, m_stand->session, m_opener);
        m_window->resize(600, 900);
        // The window must be shown, because isVisible() is false for a child of a hidden window
        // and many checks rely on it.
        m_window->show();
        return *m_window;
    }

    // Pairs through the controls as a user would. QTRY_VERIFY returns from this helper alone:
    // after a timeout the test is marked failed, but the caller's next lines still run.
    void pairWithCode(SetupWindow& window)
    {
        const QString code = m_stand->agents.issueCode(QStringLiteral("Office computer"));
        QTest::keyClicks(window.connectSection()->field(), code);
        QTest::mouseClick(window.connectSection()->connectButton(), Qt::LeftButton);
        QTRY_VERIFY(window.showsPaired());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_stand = std::make_unique<test::AgentStandIn>();
        WebBrowser::setInstance(&m_browser);
        ScreenPermission::setInstance(&m_permission);
        QDir().mkpath(shots());
    }
    void init()
    {
        m_stand->reset();
        m_browser.forgotten = 0;
        // Assigning a fresh object restores granted to true and requests to 0 while the address
        // stays the same, so the pointer given to setInstance() remains valid.
        m_permission = SettablePermission();
        m_opener.opened.clear();
    }
    void cleanup()
    {
        // Teardown runs in the reverse of makeWindow(): the window refers to the machine state,
        // which may in turn use the slow keychain. Resetting a window the test has already
        // destroyed does nothing.
        m_window.reset();
        m_machine.reset();
        m_slowKeychain.reset();
    }
    void cleanupTestCase()
    {
        // Both fakes are members of this object, so the global pointers are cleared before it
        // goes.
        WebBrowser::setInstance(nullptr);
        ScreenPermission::setInstance(nullptr);
        m_stand.reset();
    }

    void connectNeedsFourCharacters_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("three") << "ABC" << false;
        QTest::newRow("four") << "ABCD" << true;
        // Spaces and tabs at the ends do not count, so this leaves the three characters of ABC. In
        // the next row the space lies inside, and "AB C" makes four.
        QTest::newRow("three among spaces") << "  ABC \t" << false;
        QTest::newRow("a space inside counts") << "AB C" << true;
    }

    void connectNeedsFourCharacters()
    {
        QFETCH(QString, code);
        QFETCH(bool, enabled);
        SetupWindow& window = makeWindow();
        QVERIFY(!window.showsPaired());
        QCOMPARE(window.note()->text(), SetupWindow::kUnpairedNote);
        QVERIFY(!window.connectSection()->connectButton()->isEnabled());
        QTest::keyClicks(window.connectSection()->field(), code);
        QCOMPARE(window.connectSection()->connectButton()->isEnabled(), enabled);
        // Return follows the button's rule.
        QTest::keyClick(window.connectSection()->field(), Qt::Key_Return);
        if (enabled) {
            // What the service answers does not matter here, just that one request went out.
            // Waiting for the attempt to end keeps cleanup() from cutting it short.
            QTRY_COMPARE(m_stand->server.requestsTo(QStringLiteral("/api/agent/pair")).size(), 1);
            QTRY_VERIFY(!window.isPairing());
        } else {
            // That nothing is sent cannot be polled for, so a stray request gets 50 ms to show
            // itself.
            QTest::qWait(50);
            QVERIFY(!window.isPairing());
            QVERIFY(m_stand->server.requestsTo(QStringLiteral("/api/agent/pair")).isEmpty());
        }
    }

    void aRefusedCodeStaysWithTheProblem()
    {
        SetupWindow& window = makeWindow();
        ConnectSection* connect = window.connectSection();
        QTest::keyClicks(connect->field(), QStringLiteral(" NOPE-0000 "));
        QTest::mouseClick(connect->connectButton(), Qt::LeftButton);
        // These checks describe the state while the request is out, so they must come before the
        // first macro that waits and lets the answer in.
        QVERIFY(window.isPairing());
        QCOMPARE(connect->connectButton()->text(), QStringLiteral("Connecting\u2026"));
        QVERIFY(!connect->connectButton()->isEnabled());

        QTRY_VERIFY(!window.isPairing());
        QCOMPARE(connect->connectButton()->text(), QStringLiteral("Connect"));
        // Leaving out the outer spaces serves the button's length rule; the field keeps them, so
        // the user finds the code as it was typed.
        QCOMPARE(connect->code(), QStringLiteral(" NOPE-0000 "));
        QVERIFY(connect->problem()->isVisible());
        QCOMPARE(connect->problem()->text(), MachineState::kCodeRefused);
        QCOMPARE(connect->problem()->palette().color(QPalette::WindowText), WexaMacTheme::bad());
        // Sent exactly as typed.
        const auto sent = m_stand->server.requestsTo(QStringLiteral("/api/agent/pair"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value(QStringLiteral("code")).toString(), QStringLiteral(" NOPE-0000 "));
        test::save(&window, shots(), QStringLiteral("this-computer-refused.png"));

        QTest::mouseClick(connect->settingsLink(), Qt::LeftButton);
        // The expected address is the configured one with its path extended, not replaced: a base
        // path of /app would give /app/settings.
        QUrl settings = WexaMacConfig::web();
        settings.setPath(settings.path() + QStringLiteral("/settings"));
        // Comparing the whole list also shows that nothing else was opened, since init() emptied
        // it.
        QCOMPARE(m_opener.opened, QList<QUrl> { settings });
    }

    void pairingShowsTheCards()
    {
        SetupWindow& window = makeWindow();
        pairWithCode(window);
        // Success empties the field, whereas a refusal leaves the code in place.
        QCOMPARE(window.connectSection()->code(), QString());
        QVERIFY(!window.connectSection()->isVisible());
        QCOMPARE(window.note()->text(), SetupWindow::kPairedNote);
        QCOMPARE(window.machineName()->text(), QStringLiteral("Office computer"));
        QVERIFY(m_machine->working());
        QCOMPARE(window.machineStatus()->text(), SetupWindow::kWorking);
        QVERIFY(window.foldersEmpty()->isVisible());
        QCOMPARE(window.foldersEmpty()->text(), SetupWindow::kNoFolders);
        QVERIFY(window.toolsEmpty()->isVisible());
        QVERIFY(window.folderRows().isEmpty());
        QVERIFY(window.toolRows().isEmpty());
        test::save(&window, shots(), QStringLiteral("this-computer-paired-empty.png"));
    }

    void foldersAndToolsComeAndGo()
    {
        SetupWindow& window = makeWindow();
        pairWithCode(window);
        const QString folder
            = m_files.filePath(QStringLiteral("a folder with a rather long name that goes on"));
        // The folder must exist, because canonicalFilePath() below gives an empty string for a
        // path that does not.
        QDir().mkpath(folder);
        // The answer is set before the click, so that it is ready when the click asks for a
        // folder.
        m_chooser.answer(folder);
        QTest::mouseClick(window.addFolderButton(), Qt::LeftButton);
        QTRY_COMPARE(window.folderRows().size(), 1);
        QVERIFY(!window.foldersEmpty()->isVisible());
        SetupListRow* row = window.folderRows().first();
        QCOMPARE(row->icon(), QStringLiteral("folder"));
        QCOMPARE(row->title(), QStringLiteral("a folder with a rather long name that goes on"));
        // The row shows the path with symbolic links resolved, which can differ from the one
        // chosen when the temporary directory is reached through a link.
        QCOMPARE(row->detail(), QFileInfo(folder).canonicalFilePath());

        // One tool is reversible and one is not. The checks below go by index, so tidy must be
        // permitted first to be row 0 and wipe second to be row 1.
        m_chooser.answer(writeTool(m_files.path(), QStringLiteral("tidy"), true));
        QTest::mouseClick(window.permitToolButton(), Qt::LeftButton);
        m_chooser.answer(writeTool(m_files.path(), QStringLiteral("wipe"), false));
        QTest::mouseClick(window.permitToolButton(), Qt::LeftButton);
        QTRY_COMPARE(window.toolRows().size(), 2);
        QCOMPARE(window.toolRows().at(0)->icon(), QStringLiteral("wrench-and-screwdriver"));
        QCOMPARE(window.toolRows().at(0)->detail(), QStringLiteral("Tidies up"));
        QCOMPARE(window.toolRows().at(1)->icon(), QStringLiteral("hand-raised"));
        // A tool that cannot be undone differs in two ways: the raised hand as its icon and the
        // note added after its description.
        QCOMPARE(window.toolRows().at(1)->detail(), QStringLiteral("Tidies up") + SetupWindow::kAsksFirst);
        m_machine->connectBrowser();
        QTRY_COMPARE(window.toolRows().size(), 3);
        test::save(&window, shots(), QStringLiteral("this-computer-paired.png"));

        // "Take back" turns red only while the pointer is over its row.
        SetupListRow* wipe = window.toolRows().at(1);
        QCOMPARE(wipe->takeBack()->color(), WexaMacTheme::secondary());
        // The events are sent straight to the row, so the result does not depend on where the real
        // pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(wipe, &enter);
        QCOMPARE(wipe->takeBack()->color(), WexaMacTheme::bad());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(wipe, &leave);
        QCOMPARE(wipe->takeBack()->color(), WexaMacTheme::secondary());

        // Taking the browser back from the tools card keeps its website data.
        QTest::mouseClick(window.toolRows().at(2)->takeBack(), Qt::LeftButton);
        QTRY_COMPARE(window.toolRows().size(), 2);
        // Disconnecting in the browser section does clear the data: theBrowserConnectsAndForgets()
        // expects a count of 1 there.
        QCOMPARE(m_browser.forgotten, 0);
        QVERIFY(!m_machine->browserConnected());

        QTest::mouseClick(window.folderRows().first()->takeBack(), Qt::LeftButton);
        QTRY_VERIFY(window.folderRows().isEmpty());
        // The grant itself has to go, not just its row.
        QVERIFY(Grants::folders().isEmpty());
        QVERIFY(window.foldersEmpty()->isVisible());
        // The first row is tidy, so wipe is the one that must be left.
        QTest::mouseClick(window.toolRows().first()->takeBack(), Qt::LeftButton);
        QTRY_COMPARE(window.toolRows().size(), 1);
        QCOMPARE(Tools::read().first().name, QStringLiteral("wipe"));
    }

    void disconnectForgetsTheMachineWithoutTellingTheService()
    {
        SetupWindow& window = makeWindow();
        pairWithCode(window);
        // Pairing has itself just posted to /api/agent/pair, which would fail the check at the
        // end.
        m_stand->server.clearRequests();
        QTest::mouseClick(window.disconnectButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_machine->working());
        QTRY_VERIFY(!window.showsPaired());
        QVERIFY(window.connectSection()->isVisible());
        QVERIFY(!test::waitFor(m_machine->pairing().stored()));
        // Other requests may still arrive, so the log is not expected to be empty; just the paths
        // that would tell the service are ruled out.
        for (const auto& request : m_stand->server.requests())
            QVERIFY2(!request.path.startsWith(QLatin1String("/api/machines"))
                    && request.path != QLatin1String("/api/agent/pair"),
                qPrintable(request.path));
    }

    // A pairing or a disconnection the user started is the machine state's
    // to finish: the panel going meanwhile (a session refused, a quit) does
    // not abort it, so a code the service has used up still pairs.
    void aPairingOutlivesThePanel()
    {
        SetupWindow& window = makeWindow();
        const fake::FakeAgentService::Machine machine
            = m_stand->agents.addMachine(QStringLiteral("Office computer"));
        fake::FakeReply paired = fake::FakeReply::json(200,
            QJsonObject { { QStringLiteral("machineId"), machine.id },
                { QStringLiteral("machineName"), machine.name },
                { QStringLiteral("apiKey"), machine.apiKey } });
        // The delay holds the answer back long enough for the window to be destroyed while the
        // request is still open.
        paired.delay = std::chrono::milliseconds(300);
        m_stand->server.script("POST", QStringLiteral("/api/agent/pair"), paired);
        QTest::keyClicks(window.connectSection()->field(), QStringLiteral("ABCD-1234"));
        QTest::mouseClick(window.connectSection()->connectButton(), Qt::LeftButton);
        // The request must have reached the server first, or the window could go before the
        // pairing had begun.
        QTRY_COMPARE(m_stand->server.requestsTo(QStringLiteral("/api/agent/pair")).size(), 1);
        // From here on the reference window dangles, so the outcome is read from m_machine.
        m_window.reset();
        QTRY_VERIFY(m_machine->credentials().has_value());
        QCOMPARE(m_machine->credentials()->machineId, machine.id);
        QCOMPARE(m_machine->problem(), std::nullopt);
        QTRY_VERIFY(m_machine->working());
    }
    void aDisconnectionOutlivesThePanel()
    {
        // With a keychain that answers at once, the disconnection could be over before the window
        // is destroyed, and the test would show nothing. It is a member so that it outlives the
        // machine state.
        m_slowKeychain = std::make_unique<SlowKeychain>(m_stand->agentKeychain);
        SetupWindow& window = makeWindow(m_slowKeychain.get());
        pairWithCode(window);
        QTest::mouseClick(window.disconnectButton(), Qt::LeftButton);
        m_window.reset();
        QTRY_VERIFY(!m_machine->credentials().has_value());
        QCOMPARE(m_machine->machineName(), MachineState::kUnpairedName);
        QVERIFY(!test::waitFor(m_machine->pairing().stored()));
    }

    void theBrowserConnectsAndForgets()
    {
        SetupWindow& window = makeWindow();
        BrowserAccessSection* browser = window.browserSection();
        QVERIFY(!browser->isConnected());
        QCOMPARE(browser->text()->text(), BrowserAccessSection::kOfferText);
        QVERIFY(browser->connectButton()->isVisible());
        QVERIFY(!browser->disconnectButton()->isVisible());
        QVERIFY(!browser->connectedMark()->isVisible());

        QTest::mouseClick(browser->connectButton(), Qt::LeftButton);
        // Connecting takes effect within the click, so there is no waiting here. After the
        // disconnect below, the section's change is waited for.
        QVERIFY(m_machine->browserConnected());
        QVERIFY(browser->isConnected());
        QCOMPARE(browser->text()->text(), BrowserAccessSection::kConnectedText);
        QVERIFY(browser->connectedMark()->isVisible());
        QVERIFY(browser->disconnectButton()->isVisible());
        QVERIFY(!browser->connectButton()->isVisible());
        test::save(&window, shots(), QStringLiteral("this-computer-browser-connected.png"));

        QTest::mouseClick(browser->disconnectButton(), Qt::LeftButton);
        QCOMPARE(m_browser.forgotten, 1);
        QTRY_VERIFY(!browser->isConnected());
        QVERIFY(!m_machine->browserConnected());
        QVERIFY(browser->connectButton()->isVisible());
    }

    void screenAccessFollowsThePermission_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::newRow("granted") << true;
        QTest::newRow("not granted") << false;
    }

    void screenAccessFollowsThePermission()
    {
        QFETCH(bool, granted);
        // Set before the window is built, so that the section finds this answer when it first
        // looks.
        m_permission.granted = granted;
        SetupWindow& window = makeWindow();
        ScreenAccessSection* screen = window.screenSection();
        QCOMPARE(screen->showsAllowed(), granted);
        QCOMPARE(screen->text()->text(),
            granted ? ScreenAccessSection::kAllowedText : ScreenAccessSection::kAskText);
        QCOMPARE(screen->giveAccessButton()->isVisible(), !granted);
        // Allowed offers no button: no desktop here has a page that changes it.
        int buttons = 0;
        // isVisibleTo() asks about visibility within the section alone, so hidden buttons are left
        // out whatever the state of the window around it.
        for (QAbstractButton* button : screen->findChildren<QAbstractButton*>())
            buttons += button->isVisibleTo(screen) ? 1 : 0;
        QCOMPARE(buttons, granted ? 0 : 1);
        if (!granted) {
            test::save(&window, shots(), QStringLiteral("this-computer-no-screen-access.png"));
            // The fake's request() grants nothing, so the answer is changed beforehand. The
            // section showing access afterwards means that it looked at the permission again after
            // asking.
            m_permission.granted = true;
            QTest::mouseClick(screen->giveAccessButton(), Qt::LeftButton);
            QCOMPARE(m_permission.requests, 1);
            QVERIFY(screen->showsAllowed());
        }
    }

    void everyControlIsNamedAndKeepsFocusOnClick()
    {
        SetupWindow& window = makeWindow();
        // Pairing and connecting the browser bring the paired face's buttons into view, since the
        // loop skips hidden ones.
        pairWithCode(window);
        m_machine->connectBrowser();
        QTRY_VERIFY(window.browserSection()->isConnected());
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(&window))
                continue;
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->text()));
            // TabFocus means the keyboard can reach the button, but a click does not take the
            // focus from where it was.
            QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        }
        // The field is hidden while paired and is not a button, so the loop does not cover it; its
        // name can be read all the same.
        QVERIFY(!window.connectSection()->field()->accessibleName().isEmpty());
    }
};

// A main of its own leaves room to apply the theme after the application exists and before the
// first window is built. The number of failed tests becomes the exit code.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    WexaMacTheme::applyApplicationStyle();
    TestSetupWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_setup_window.moc"
