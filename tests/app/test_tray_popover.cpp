/*
 * Drives the tray popover, its rows, the window menu and the main window's first size and pages
 * with real widgets and simulated clicks. A click or a scripted service answer changes the machine
 * state, the updater note or the opener, and the test then reads texts, rows and geometry back
 * from the same widgets. One signed-in test service is shared by the whole class and reset before
 * each test; an answer has to be scripted before the call that will ask for it. The hotkey route,
 * the URL opener and the tooltip are process-wide, so the tests that change them put them back.
 */
#include "fake_desktop_program.h"
#include "focus_check.h"
#include "recording_opener.h"
#include "shell_fixture.h"

#include "app/app_delegate.h"
#include "client/wexa_mac_config.h"
#include "platform/hotkey_route.h"
#include "platform/url_opener.h"
#include "setup/onboarding.h"
#include "setup/screen_access_section.h"
#include "shell/menu_contents.h"
#include "shell/menu_row.h"
#include "shell/root_window.h"
#include "shell/status_popover.h"
#include "shell/updater_bridge.h"
#include "shell/window_menu.h"
#include "ui/application_accessible.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <algorithm>

using namespace wexa;

namespace {

// Reads the rows' texts in the order the contents hold them, so a comparison with a list checks
// order and count as well as wording.
QStringList titles(const MenuContents& contents)
{
    QStringList shown;
    for (MenuRow* row : contents.rows())
        shown.append(row->text());
    return shown;
}

// Matches the whole text exactly, the ellipsis character included, and gives null when no row has
// it. Rows come and go with the machine's state, so callers look a row up again after a change
// instead of keeping an old pointer.
MenuRow* rowTitled(const MenuContents& contents, const QString& title)
{
    for (MenuRow* row : contents.rows()) {
        if (row->text() == title)
            return row;
    }
    return nullptr;
}

using test::RecordingOpener;

// A tool description that declares one program.
QString writeTool(const QString& folder)
{
    // The local QFile is closed and flushed when it goes out of scope on return, so the caller
    // gets the path of a complete file.
    const QString path = folder + QStringLiteral("/tool.json");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(R"({"name":"echo","description":"Says it","executable":"/bin/echo","arguments":[],)"
               R"("args":[],"reversible":true,"artifact":""})");
    return path;
}

// A popover shown at a tray icon at the top of the screen.
struct ShownPopover {
    // Member order matters here. The contents take references to the fixture's machine and to the
    // updater, so both are declared, and therefore built, before them. Destruction runs backwards,
    // so the popover goes first, while the machine and the updater still exist.
    ShownPopover(test::SignedInService& service, bool paired)
        : fixture(service, paired)
        , contents(new MenuContents([] {}, *fixture.machine, updater, [] {}, [] {}))
        , popover(contents)
    {
        popover.showAt(QRect(400, 0, 22, 22));
    }

    test::ShellFixture fixture;
    UpdaterBridge updater;
    // A plain pointer for reaching the rows and the note; the struct does not delete it after
    // handing it to the popover.
    MenuContents* contents;
    StatusPopover popover;
};

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data fills the table for the test
// of the same name, which then runs once per row. QCOMPARE and QVERIFY return from the function on
// failure, so state shared by the process has to be restored before them, not after.
class TestTrayPopover : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;

private Q_SLOTS:
    void initTestCase()
    {
        // As the client does, before anything asks about the application.
        ApplicationAccessible::install();
        m_service = std::make_unique<test::SignedInService>();
    }
    // Runs before each test and each data row, so scripted answers and session changes do not
    // carry over. The arrow matters: this resets the service's state, while the dot in
    // cleanupTestCase() destroys the service itself.
    void init() { m_service->reset(); }
    void cleanupTestCase() { m_service.reset(); }

    void unpairedOffersToConnect()
    {
        test::ShellFixture f(*m_service, false);
        UpdaterBridge updater;
        MenuContents contents([] {}, *f.machine, updater, [] {}, [] {});
        QCOMPARE(contents.status(),
            QStringLiteral(
                "Not connected yet. Connect this computer and Wexa can reach what only lives here."));
        QCOMPARE(titles(contents),
            (QStringList { QStringLiteral("Ask Wexa"), QStringLiteral("Connect this computer\u2026"),
                QStringLiteral("Open Wexa on the web"), QStringLiteral("Check for updates"),
                QStringLiteral("Quit") }));
        QVERIFY(!contents.dotShowsWorking());
        QCOMPARE(rowTitled(contents, QStringLiteral("Ask Wexa"))->shortcut(), QStringLiteral("Ctrl+Shift+H"));
    }

    void pairedFollowsTheAgent()
    {
        test::ShellFixture f(*m_service, true);
        // Puts the machine in the paused state first, so that the click below has a stopped
        // machine to start.
        f.machine->stop();
        UpdaterBridge updater;
        MenuContents contents([] {}, *f.machine, updater, [] {}, [] {});
        QCOMPARE(contents.status(),
            QStringLiteral("Paused. Nothing will run on this computer until you start it again."));
        QCOMPARE(titles(contents).first(), QStringLiteral("Start working"));
        QCOMPARE(titles(contents).at(2), QStringLiteral("Folders and tools\u2026"));

        // The contents are built once and never rebuilt in this test, so each later check of the
        // status, the first row and the dot shows that they follow the machine by themselves.
        QTest::mouseClick(rowTitled(contents, QStringLiteral("Start working")), Qt::LeftButton);
        QVERIFY(f.machine->working());
        QCOMPARE(contents.status(), QStringLiteral("Working as Office computer \u2014 0 folders, 0 tools."));
        QCOMPARE(titles(contents).first(), QStringLiteral("Pause"));
        QVERIFY(contents.dotShowsWorking());

        // One of each reads in the singular.
        f.chooser.answer(f.dataHome.path());
        QCoro::waitFor(f.machine->grantFolder());
        f.chooser.answer(writeTool(f.dataHome.path()));
        QCoro::waitFor(f.machine->addTool());
        QCOMPARE(contents.status(), QStringLiteral("Working as Office computer \u2014 1 folder, 1 tool."));

        QTest::mouseClick(rowTitled(contents, QStringLiteral("Pause")), Qt::LeftButton);
        QVERIFY(!f.machine->working());
        QCOMPARE(titles(contents).first(), QStringLiteral("Start working"));
    }

    void aRefusedKeySaysSoRatherThanPaused_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
    }
    void aRefusedKeySaysSoRatherThanPaused()
    {
        QFETCH(int, status);
        // Scripted before the fixture exists, because a paired machine starts asking for work on
        // its own and the first request must already meet the refusal.
        m_service->answer("POST", QStringLiteral("/api/agent/next"), R"({"error":"Refused."})", status);
        test::ShellFixture f(*m_service, true);
        UpdaterBridge updater;
        MenuContents contents([] {}, *f.machine, updater, [] {}, [] {});
        // The refusal arrives through the event loop, so this waits for the machine to stop
        // working instead of checking once.
        QTRY_VERIFY(!f.machine->working());
        QCOMPARE(contents.status(), MachineState::kKeyRefused);
        const QList<QLabel*> labels = contents.findChildren<QLabel*>();
        // status() alone could be right while the popover shows something else, so the text is
        // also looked for in the labels themselves.
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
            [](const QLabel* label) { return label->text() == MachineState::kKeyRefused; }));
        QVERIFY(!contents.dotShowsWorking());

        // Pausing does not hide it: the key is still refused.
        f.machine->stop();
        QCOMPARE(contents.status(), MachineState::kKeyRefused);
        // Starting again would be refused again: only connecting again is offered.
        QCOMPARE(titles(contents),
            (QStringList { QStringLiteral("Ask Wexa"), QStringLiteral("Connect this computer\u2026"),
                QStringLiteral("Open Wexa on the web"), QStringLiteral("Check for updates"),
                QStringLiteral("Quit") }));
    }

    // Every text that names the global key names the one the desktop
    // delivers: the grabbed key, another key the desktop bound, or, with no
    // key, the command to bind to one.
    void theKeyIsNamedAsTheDesktopDeliversIt_data()
    {
        QTest::addColumn<QString>("bound"); // empty: no key
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("inSentence");
        // For a bound key all three columns are alike. Only the row without a key tells the short
        // form, shown beside a row or menu item, from the longer phrase that fits inside a
        // sentence.
        QTest::newRow("grabbed") << "Ctrl+Shift+H"
                                 << "Ctrl+Shift+H"
                                 << "Ctrl+Shift+H";
        QTest::newRow("another key") << "Super+Space"
                                     << "Super+Space"
                                     << "Super+Space";
        QTest::newRow("none") << QString() << "wexa --ask"
                              << QStringLiteral("the key you bind to \u201cwexa --ask\u201d");
    }
    void theKeyIsNamedAsTheDesktopDeliversIt()
    {
        QFETCH(QString, bound);
        QFETCH(QString, shortcut);
        QFETCH(QString, inSentence);
        test::ShellFixture f(*m_service, true);
        UpdaterBridge updater;
        MenuContents contents([] {}, *f.machine, updater, [] {}, [] {});
        QAction quit(QStringLiteral("Quit"));
        WindowMenu menu(
            *f.machine, [] {}, &quit);
        // Made before the desktop answers, as at launch: they follow it.
        HotkeyRoute& route = HotkeyRoute::instance();
        // An empty value in the table stands for no key at all, which the route is told by
        // switching it to the command.
        if (bound.isEmpty())
            route.useCommand();
        else
            route.useKey(bound);
        // The texts are copied while the route is changed and compared only after it is put back.
        // A failed comparison returns at once, and would otherwise leave the changed key in the
        // shared route for later tests.
        const QString askRow = rowTitled(contents, QStringLiteral("Ask Wexa"))->shortcut();
        const QString askItem = menu.askAction()->text();
        const QStringList sentences { ScreenAccessSection::allowedText(), ScreenAccessSection::askText(),
            Onboarding::hotkeyText() };
        route.useKey(HotkeyRoute::preferredKey());

        QCOMPARE(askRow, shortcut);
        // The tab separates a menu item's label from the shortcut column, where Qt draws the part
        // after it.
        QCOMPARE(askItem, QStringLiteral("Ask Wexa\t") + shortcut);
        for (const QString& sentence : sentences) {
            QVERIFY2(sentence.contains(inSentence, Qt::CaseInsensitive), qPrintable(sentence));
            // With "Super+Space" or no key bound, the preferred key must not appear, which catches
            // a text with the key written into it. When the bound key is the preferred one this
            // half is skipped, since the sentence is then meant to name it.
            QVERIFY2(bound == HotkeyRoute::preferredKey() || !sentence.contains(HotkeyRoute::preferredKey()),
                qPrintable(sentence));
        }
    }

    // A popup of a fixed size: a tiling window manager leaves it floating,
    // and Escape or a click outside closes it.
    void thePopoverIsAFixedPopupThatClosesOnEscapeOrOutside()
    {
        ShownPopover shown(*m_service, false);
        StatusPopover& popover = shown.popover;
        QVERIFY(QTest::qWaitForWindowExposed(&popover));
        QCOMPARE(popover.windowType(), Qt::Popup);
        // Equal minimum and maximum sizes are what make the window fixed to a window manager.
        QCOMPARE(popover.minimumSize(), popover.maximumSize());
        QCOMPARE(popover.size(), popover.maximumSize());
        QTest::keyClick(&popover, Qt::Key_Escape);
        QTRY_VERIFY(!popover.isVisible());

        // Escape hid the popover, so it is shown again for the second way of closing; this also
        // checks that one popover can be reopened.
        popover.showAt(QRect(400, 0, 22, 22));
        QVERIFY(QTest::qWaitForWindowExposed(&popover));
        // The point is relative to the popover: 40 pixels left of its edge and 40 below its
        // bottom, so it lies outside on both axes.
        QTest::mouseClick(popover.windowHandle(), Qt::LeftButton, {}, QPoint(-40, popover.height() + 40));
        QTRY_VERIFY(!popover.isVisible());
    }

    // As tall as what it holds: nothing empty under its last row.
    void thePopoverEndsUnderQuit_data()
    {
        QTest::addColumn<bool>("paired");
        QTest::newRow("not paired") << false;
        QTest::newRow("paired, with the pause row") << true;
    }
    void thePopoverEndsUnderQuit()
    {
        QFETCH(bool, paired);
        ShownPopover shown(*m_service, paired);
        MenuContents* contents = shown.contents;
        StatusPopover& popover = shown.popover;
        QVERIFY(QTest::qWaitForWindowExposed(&popover));
        MenuRow* quit = rowTitled(*contents, QStringLiteral("Quit"));
        // The bottom edge of Quit in the popover's coordinates, taken from the popover's height.
        // In a popover 300 high with Quit ending at 294 this gives 6, which passes; a negative
        // value would mean that Quit is cut off.
        const int underQuit = popover.height() - quit->mapTo(&popover, QPoint(0, quit->height())).y();
        QVERIFY2(underQuit >= 0 && underQuit <= 8, qPrintable(QString::number(underQuit)));

        // The note that grows it above Quit keeps it so.
        QTest::mouseClick(rowTitled(*contents, QStringLiteral("Check for updates")), Qt::LeftButton);
        QTRY_VERIFY(!contents->updateNote().isEmpty());
        // The note and the new height may settle in later events, so the gap is measured afresh on
        // each try until it equals the one before the note.
        QTRY_COMPARE(popover.height() - quit->mapTo(&popover, QPoint(0, quit->height())).y(), underQuit);
    }

    // A screen reader finds the popover among the application's windows,
    // named, with its rows named as they read and pressed as clicked.
    void thePopoverAndItsRowsAreInTheAccessibleTree()
    {
        ShownPopover shown(*m_service, false);
        MenuContents* contents = shown.contents;
        StatusPopover& popover = shown.popover;
        QVERIFY(QTest::qWaitForWindowExposed(&popover));

        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        QAccessibleInterface* window = nullptr;
        // Searches the application's children by the object behind each one, because the tree is
        // the thing under test: asking for the popover's own interface would not prove that a
        // screen reader can reach it from the application.
        for (int index = 0; index < application->childCount(); ++index) {
            QAccessibleInterface* child = application->child(index);
            if (child && child->object() == &popover)
                window = child;
        }
        QVERIFY(window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Wexa status"));
        QCOMPARE(application->indexOfChild(window) >= 0, true);
        QCOMPARE(window->parent()->object(), qApp);

        QStringList named;
        QList<QAccessibleInterface*> pending { window };
        QAccessibleInterface* updates = nullptr;
        // Walks the tree breadth first: each node is taken from the front and its children go to
        // the back. Children are queued before the filter below, so rows are found however many
        // plain containers lie between them and the window.
        while (!pending.isEmpty()) {
            QAccessibleInterface* node = pending.takeFirst();
            for (int index = 0; index < node->childCount(); ++index)
                pending.append(node->child(index));
            // The cast also gives null for a node with no object, so such nodes are passed over
            // along with other widgets and hidden rows.
            if (!qobject_cast<MenuRow*>(node->object()) || node->state().invisible)
                continue;
            named.append(node->text(QAccessible::Name));
            QVERIFY(node->actionInterface());
            QVERIFY(
                node->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            if (node->text(QAccessible::Name) == QLatin1String("Check for updates"))
                updates = node;
        }
        QStringList rows = titles(*contents);
        // The walk need not meet the rows in the order they are shown, so both lists are sorted. A
        // missing, doubled or differently named row still makes them differ.
        named.sort();
        rows.sort();
        QCOMPARE(named, rows);
        QVERIFY(updates);
        updates->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!contents->updateNote().isEmpty());

        // Once hidden, the popover must leave the application's children, and no empty entry may
        // stay in its place.
        popover.hide();
        for (int index = 0; index < application->childCount(); ++index)
            QVERIFY(application->child(index) && application->child(index)->object() != &popover);
    }

    // When the desktop cannot open the web application (xdg-open finds no
    // browser), the popover's row and the window menu's item say so where
    // they were clicked, and the popover stays.
    void anAddressThatCannotBeOpenedIsToldAtTheClick_data()
    {
        QTest::addColumn<bool>("windowMenu");
        QTest::newRow("the popover's row") << false;
        QTest::newRow("the window menu's item") << true;
    }
    void anAddressThatCannotBeOpenedIsToldAtTheClick()
    {
        QFETCH(bool, windowMenu);
        test::ShellFixture f(*m_service, false);
        test::FakeDesktopProgram desktop;
        desktop.add(QStringLiteral("xdg-open"), 3);
        UpdaterBridge updater;
        QAction quit(QStringLiteral("Quit"));
        QWidget window;
        // Declared outside the branches so that the popover is still there for the last check; it
        // stays null in the window menu case.
        std::unique_ptr<StatusPopover> popover;
        QPoint clicked;
        if (windowMenu) {
            auto* menu = new WindowMenu(
                *f.machine, [] {}, &quit, &window);
            window.resize(500, 300);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            clicked = window.mapToGlobal(QPoint(250, 150));
            // Triggering an action carries no mouse position, so the cursor is placed first to
            // give the click a place on the screen. The point is the middle of the 500 by 300
            // window.
            QCursor::setPos(clicked);
            QAction* web = nullptr;
            for (QAction* action : menu->findChildren<QAction*>()) {
                if (action->text() == QLatin1String("Open Wexa on the web"))
                    web = action;
            }
            QVERIFY(web);
            web->trigger();
        } else {
            auto* contents = new MenuContents([] {}, *f.machine, updater, [] {}, [] {});
            popover = std::make_unique<StatusPopover>(contents);
            popover->showAt(QRect(400, 0, 22, 22));
            QVERIFY(QTest::qWaitForWindowExposed(popover.get()));
            MenuRow* web = rowTitled(*contents, QStringLiteral("Open Wexa on the web"));
            clicked = web->mapToGlobal(web->rect().center());
            QCursor::setPos(clicked);
            QTest::mouseClick(web, Qt::LeftButton);
        }

        QTRY_VERIFY(QToolTip::isVisible());
        // One run with one argument: the desktop program was started once, with the fully encoded
        // web address.
        QCOMPARE(desktop.runs(),
            QList<QStringList> { QStringList { WexaMacConfig::web().toString(QUrl::FullyEncoded) } });
        QVERIFY2(QToolTip::text().contains(QStringLiteral("No web browser could be started")),
            qPrintable(QToolTip::text()));
        QWidget* note = nullptr;
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            // Qt's tooltip widget is a private class without a public header, so it is recognised
            // by its class name among the top-level windows.
            if (shown->inherits("QTipLabel") && shown->isVisible())
                note = shown;
        }
        QVERIFY(note);
        // The distance is the horizontal plus the vertical offset from the click to the note's
        // centre: 70 across and 40 down make 110 and pass, 80 and 40 make 120 and fail.
        QVERIFY2((note->geometry().center() - clicked).manhattanLength() < 120,
            qPrintable(QStringLiteral("%1,%2").arg(note->x()).arg(note->y())));
        QVERIFY(!popover || popover->isVisible());
        // A tooltip left showing would satisfy the visibility wait of the next data row before its
        // own click had any effect.
        QToolTip::hideText();
    }

    void rowsRunTheirActions()
    {
        test::ShellFixture f(*m_service, false);
        UpdaterBridge updater;
        int asked = 0;
        int opened = 0;
        int quit = 0;
        // Each callback has its own counter, so a row wired to the wrong one shows as a 0 and a 2
        // instead of three ones.
        MenuContents contents([&] { ++asked; }, *f.machine, updater, [&] { ++opened; }, [&] { ++quit; });
        RecordingOpener opener;
        UrlOpener::setInstance(&opener);
        QTest::mouseClick(rowTitled(contents, QStringLiteral("Ask Wexa")), Qt::LeftButton);
        QTest::mouseClick(rowTitled(contents, QStringLiteral("Connect this computer\u2026")), Qt::LeftButton);
        QTest::mouseClick(rowTitled(contents, QStringLiteral("Open Wexa on the web")), Qt::LeftButton);
        QTest::mouseClick(rowTitled(contents, QStringLiteral("Quit")), Qt::LeftButton);
        // The opener lives on this stack frame, so the shared pointer is cleared before the
        // comparisons, any of which may return early and leave it dangling.
        UrlOpener::setInstance(nullptr);
        QCOMPARE(asked, 1);
        QCOMPARE(opened, 1);
        QCOMPARE(quit, 1);
        QCOMPARE(opener.opened, QList<QUrl> { WexaMacConfig::web() });
    }

    void checkingForUpdatesLeavesThePopoverOpen()
    {
        ShownPopover shown(*m_service, false);
        MenuContents* contents = shown.contents;
        StatusPopover& popover = shown.popover;
        QVERIFY(QTest::qWaitForWindowExposed(&popover));
        QCOMPARE(contents->updateNote(), QString());
        QTest::mouseClick(rowTitled(*contents, QStringLiteral("Check for updates")), Qt::LeftButton);
        // That no window opens cannot be waited for as a condition, so the event loop gets a short
        // fixed time in which one could appear.
        QTest::qWait(50);
        QVERIFY(popover.isVisible());
        QVERIFY(QApplication::topLevelWidgets().size() >= 1);
        // Hidden top-level widgets are allowed; the popover must be the only visible one.
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(window == &popover || !window->isVisible(), "another window opened over the popover");
        QCOMPARE(contents->updateNote(),
            QStringLiteral("This is Wexa %1. Updates arrive through your system's package manager.")
                .arg(UpdaterBridge::version()));
        // The popover has to be at least as tall as its contents ask for with the note in place,
        // or the note or the last row would be cut.
        QVERIFY(popover.height() >= contents->sizeHint().height());
    }

    void menuRowsTakeFocusOnlyByTab()
    {
        MenuRow row(QStringLiteral("Quit"), QStringLiteral("power"));
        // The helper receives a plain widget, so the lambda gives it a way to ask this row about
        // its focus ring.
        test::checkClickKeepsFocus(&row, [&row] { return row.showsFocusRing(); });
    }

    void popoverSitsAtTheIcon_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QPoint>("expected");
        // The popover is 268 by 300 and centred on the icon. QRect(1000, 0, 24, 24) spans 1000 to
        // 1023, whose centre rounds down to 1011, so the left edge is 1011 - 134 = 877. A gap of 4
        // separates it from the icon, below or above.
        QTest::newRow("panel at the top") << QRect(1000, 0, 24, 24) << QPoint(1011 - 134, 24 + 4);
        QTest::newRow("panel at the bottom") << QRect(1000, 876, 24, 24) << QPoint(1011 - 134, 876 - 4 - 300);
        // Centred on 1429 the popover would start at 1295 and end at 1563, past the 1440 wide
        // screen, so it is pushed back to 1172. At the left edge centring would give 9 - 134 =
        // -125, which becomes 0.
        QTest::newRow("at the right edge") << QRect(1420, 0, 20, 24) << QPoint(1440 - 268, 28);
        QTest::newRow("at the left edge") << QRect(0, 0, 20, 24) << QPoint(0, 28);
    }

    void popoverSitsAtTheIcon()
    {
        QFETCH(QRect, anchor);
        QFETCH(QPoint, expected);
        QCOMPARE(StatusPopover::placement(anchor, QSize(268, 300), QRect(0, 0, 1440, 900)), expected);
    }

    // At an icon on a bottom panel the popover stands above the icon and
    // grows upwards as the update note shows or a row appears, never over the
    // icon nor off the screen; at an icon at the top it keeps its top.
    void aPopoverThatGrowsStaysAboveABottomIcon_data()
    {
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<bool>("paired"); // else the update note grows it
        QTest::newRow("bottom icon, the update note") << true << false;
        QTest::newRow("bottom icon, the pause row as the computer pairs") << true << true;
        QTest::newRow("top icon, the update note") << false << false;
    }
    void aPopoverThatGrowsStaysAboveABottomIcon()
    {
        QFETCH(bool, bottom);
        QFETCH(bool, paired);
        // Unpaired in every case, also where the row says paired: that computer pairs while the
        // popover is open, which is what adds the row.
        test::ShellFixture f(*m_service, false);
        UpdaterBridge updater;
        auto* contents = new MenuContents([] {}, *f.machine, updater, [] {}, [] {});
        StatusPopover popover(contents);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height.
        // Adding 1 before taking off the icon's 24 makes the icon end exactly on the area's last
        // row.
        const QRect icon(area.center().x(), bottom ? area.bottom() + 1 - 24 : area.top(), 24, 24);
        popover.showAt(icon);
        QVERIFY(QTest::qWaitForWindowExposed(&popover));
        const QRect before = popover.geometry();
        QVERIFY(area.contains(before));
        QVERIFY(!before.intersects(icon));

        if (paired) {
            m_service->answer("POST", QStringLiteral("/api/agent/pair"),
                R"({"machineId":"m-2","machineName":"Laptop","apiKey":"key-2"})");
            QCOMPARE(test::waitFor(f.machine->pair(QStringLiteral("ABCD-1234"))),
                MachineState::PairResult::Paired);
            QVERIFY(rowTitled(*contents, QStringLiteral("Pause")));
        } else {
            QTest::mouseClick(rowTitled(*contents, QStringLiteral("Check for updates")), Qt::LeftButton);
        }
        // Waits for the growth itself, since comparing positions before the resize would pass
        // without testing anything.
        QTRY_VERIFY(popover.height() > before.height());
        const QRect after = popover.geometry();
        QVERIFY2(area.contains(after),
            qPrintable(QStringLiteral("%1,%2 %3x%4")
                           .arg(after.x())
                           .arg(after.y())
                           .arg(after.width())
                           .arg(after.height())));
        QVERIFY(!after.intersects(icon));
        // Above a bottom icon the lower edge is the fixed one: growing by 40 must move the top up
        // by 40. At a top icon the upper edge stays and the growth goes downwards.
        if (bottom)
            QCOMPARE(after.bottom(), before.bottom());
        else
            QCOMPARE(after.top(), before.top());
        QCOMPARE(after.left(), before.left());
    }

    void mainWindowFirstSize_data()
    {
        QTest::addColumn<std::optional<QRect>>("available");
        QTest::addColumn<QSize>("expected");
        // The expected sizes are the available size less 40 each way, at most 1180 by 820. Here
        // 1440 - 40 and 875 - 40 both exceed the limits; in the next row only the height falls
        // short, 775 - 40 = 735. Without a screen the result is 1140 by 780, the limits less the
        // same 40.
        QTest::newRow("large") << std::optional(QRect(0, 0, 1440, 875)) << QSize(1180, 820);
        QTest::newRow("wide but short") << std::optional(QRect(0, 0, 1280, 775)) << QSize(1180, 735);
        QTest::newRow("small") << std::optional(QRect(0, 0, 900, 640)) << QSize(860, 600);
        QTest::newRow("no screen") << std::optional<QRect>() << QSize(1140, 780);
    }

    void mainWindowFirstSize()
    {
        QFETCH(std::optional<QRect>, available);
        QFETCH(QSize, expected);
        QCOMPARE(AppDelegate::initialWindowSize(available), expected);
    }

    void rootShowsSignInThenOnboardingThenSections()
    {
        // The shared service starts signed in. Removing the stored refresh entry and then
        // restoring leaves the session with no account, which the check on email() confirms before
        // the window is built.
        m_service->keychain.remove(Session::kRefreshAccount);
        QCoro::waitFor(m_service->session.restore());
        QVERIFY(!m_service->session.email());

        std::function<void()> finish;
        RootWindow root(m_service->session, false,
            { [] { return new QLabel(QStringLiteral("sign in")); },
                [&](std::function<void()> done) {
                    // Keeps the callback that the window hands to the onboarding page, so the test
                    // can finish onboarding by hand. It is empty until that page is built, so it
                    // may be called only after onboarding is shown.
                    finish = done;
                    return new QLabel(QStringLiteral("welcome"));
                },
                [] { return new QLabel(QStringLiteral("sections")); } });
        QCOMPARE(root.shown(), RootWindow::Shown::signIn);

        m_service->identity.addAccount(QStringLiteral("root@example.com"), QStringLiteral("Root-pass-1"));
        QVERIFY(test::waitFor(m_service->session.signIn(
            QStringLiteral("root@example.com"), QStringLiteral("Root-pass-1"), false)));
        QCOMPARE(root.shown(), RootWindow::Shown::onboarding);
        finish();
        QCOMPARE(root.shown(), RootWindow::Shown::main);
        QCOMPARE(qobject_cast<QLabel*>(root.current())->text(), QStringLiteral("sections"));
    }

    void rootSkipsOnboardingOnceDone()
    {
        // Needs the signed-in session that init() leaves: a signed-out one would show the sign-in
        // page, as in the test above. The true says that onboarding is already done.
        RootWindow root(m_service->session, true,
            { [] { return new QLabel; }, [](std::function<void()>) { return new QLabel; },
                [] { return new QLabel; } });
        QCOMPARE(root.shown(), RootWindow::Shown::main);
    }
};

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included here, after the
// class, for the slots to be found and linked.
QTEST_MAIN(TestTrayPopover)
#include "test_tray_popover.moc"
