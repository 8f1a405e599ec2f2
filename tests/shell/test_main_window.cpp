#include "focus_check.h"
#include "shell_fixture.h"

#include "fake_filing_service.h"
#include "records/filing_view.h"
#include "shell/hotkey_lesson.h"
#include "shell/main_window.h"
#include "shell/sidebar_row.h"
#include "ui/main_window_bindings.h"
#include "ui/section_context.h"
#include "ui/sheet_overlay.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace wexa;
using namespace wexa::fake;
using namespace std::chrono_literals;

// Needed for Surface to be a column in the test tables. It stands outside any namespace, as the
// macro requires.
Q_DECLARE_METATYPE(wexa::Surface)

namespace {

// The list stays empty whatever the count, because the badge is expected to follow the unread
// number and not the length of the list.
FakeReply notifications(int unread)
{
    return FakeReply::json(200,
        QJsonObject {
            { QStringLiteral("notifications"), QJsonArray {} }, { QStringLiteral("unread"), unread } });
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    // How often each section was built in the window last made by makeWindow. A section that was
    // not built has no entry, so the size tells how many sections were built.
    QMap<Surface, int> m_built;

    // The sections are empty widgets that announce nothing, so these windows show what the shell
    // does by itself. The interval is the time between requests for the unread count: with the
    // default hour, a test sees just the request made on showing, unless it passes a shorter one.
    std::unique_ptr<MainWindow> makeWindow(test::ShellFixture& f, std::chrono::milliseconds interval = 1h)
    {
        m_built.clear();
        auto window = std::make_unique<MainWindow>(
            f.service.session, *f.machine, f.sectionServices(),
            [this](Surface surface, SectionContext) -> QWidget* {
                ++m_built[surface];
                auto* view = new QWidget;
                view->setObjectName(rawValue(surface));
                return view;
            },
            [](SectionContext, QWidget* parent) -> QWidget* { return new QWidget(parent); }, interval);
        window->resize(1100, 760);
        return window;
    }

    // Counts the requests the server has recorded for the unread count. init resets the service,
    // so a test starts from zero.
    int pollRequests() const
    {
        return int(m_service->server.requestsTo(QStringLiteral("/api/notifications")).size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // QSettings takes its place of storage from this name, so it has to be set before init
        // clears the settings for the first time.
        QCoreApplication::setOrganizationName(QStringLiteral("WexaTest"));
        m_service = std::make_unique<test::SignedInService>();
    }
    void init()
    {
        m_service->reset();
        // Windows ask for the count when shown, so an answer is always in place. A test that wants
        // another count scripts the same path again.
        m_service->server.script("GET", QStringLiteral("/api/notifications"), notifications(0));
        // The lesson's dismissal is stored here, so without this a dismissal in one test would
        // hide the lesson in the next.
        QSettings().clear();
    }
    // Requests a closed window still had under way finish here, not in the next test.
    void cleanup() { QTest::qWait(100); }
    void cleanupTestCase() { m_service.reset(); }

    void opensOnAskWithNothingAnnounced()
    {
        // The second argument says whether this computer is paired, as the footer test shows; most
        // tests have no need of it.
        test::ShellFixture f(*m_service, false);
        auto window = makeWindow(f);
        window->show();
        QCOMPARE(window->surface(), Surface::ask);
        QVERIFY(window->row(Surface::ask)->isSelected());
        QVERIFY(!window->dock()->isVisible());
        // Ask is not announced as something being viewed, unlike the other sections tested here.
        QCOMPARE(window->bindings().viewing(), std::nullopt);
        QCOMPARE(m_built.value(Surface::ask), 1);
        QCOMPARE(m_built.size(), 1); // the other sections are built when first shown
    }

    // Qt pairs this table with its test by name, so the two need not stand together.
    void switchingAnnouncesTheSectionsTitle_data()
    {
        QTest::addColumn<Surface>("surface");
        QTest::addColumn<QString>("announced");
        QTest::addColumn<bool>("dock");
        QTest::newRow("diary") << Surface::diary << "Diary" << true;
        QTest::newRow("booking") << Surface::booking << "Book a meeting" << true;
        QTest::newRow("filing") << Surface::filing << "Filing Cabinet" << true;
    }

    // A screen reader hears each row as a page tab named by its section's
    // title, the shown section's selected, and its press shows the section
    // as a click does.
    void aScreenReaderHearsWhichSectionIsChosen_data()
    {
        QTest::addColumn<Surface>("surface");
        QTest::newRow("Book a meeting") << Surface::booking;
        QTest::newRow("Filing Cabinet") << Surface::filing;
    }
    void aScreenReaderHearsWhichSectionIsChosen()
    {
        QFETCH(Surface, surface);
        test::ShellFixture f(*m_service, false);
        auto window = makeWindow(f);
        window->show();
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(window->row(surface));
        // The interface and its actions can both be null, so they are checked before anything is
        // read from them.
        QVERIFY(row && row->actionInterface());
        QCOMPARE(row->role(), QAccessible::PageTab);
        QCOMPARE(row->text(QAccessible::Name), surfaceTitle(surface));
        QVERIFY(row->state().selectable);
        QVERIFY(!row->state().selected);
        QVERIFY(QAccessible::queryAccessibleInterface(window->row(Surface::ask))->state().selected);

        // Presses the row the way assistive software does, without a mouse event, so this path is
        // tested apart from clicking.
        row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(window->surface(), surface);
        // Goes through all the sections, so the old row must have lost its selection as well as
        // the new one gained it.
        for (Surface other : allSurfaces())
            QCOMPARE(QAccessible::queryAccessibleInterface(window->row(other))->state().selected,
                other == surface);
    }

    void switchingAnnouncesTheSectionsTitle()
    {
        QFETCH(Surface, surface);
        QFETCH(QString, announced);
        QFETCH(bool, dock);
        test::ShellFixture f(*m_service, false);
        auto window = makeWindow(f);
        window->show();
        // Attached after the window is shown, so the first title recorded is the one caused by the
        // click.
        QSignalSpy titles(window.get(), &MainWindow::titleChanged);

        QTest::mouseClick(window->row(surface), Qt::LeftButton);

        QCOMPARE(window->surface(), surface);
        QVERIFY(window->row(surface)->isSelected());
        QVERIFY(!window->row(Surface::ask)->isSelected());
        QCOMPARE(
            window->bindings().viewing(), std::optional(Viewing { announced, std::nullopt, std::nullopt }));
        QCOMPARE(window->dock()->isVisible(), dock);
        // value() gives an empty result when no signal came, so the comparison fails instead of
        // reading past the end of the list.
        QCOMPARE(titles.value(0).value(0).toString(), announced + QStringLiteral(" \u2014 Wexa"));

        QTest::mouseClick(window->row(Surface::ask), Qt::LeftButton);
        QVERIFY(!window->dock()->isVisible());
        QTest::mouseClick(window->row(surface), Qt::LeftButton);
        // Visited twice, with Ask in between.
        QCOMPARE(m_built.value(surface), 1); // kept, not rebuilt
    }

    // What a section says as it comes on screen (the filing cabinet: "Home")
    // stands; sections that say nothing are announced by their title,
    // whichever section left.
    void aSectionsOwnAnnouncementStands()
    {
        test::ShellFixture f(*m_service, false);
        FakeFilingService cabinet(m_service->server);
        cabinet.seedDemo();
        // Built here and not by makeWindow because the filing cabinet must be the real view, which
        // makes an announcement of its own. The other sections stay silent.
        MainWindow window(
            f.service.session, *f.machine, f.sectionServices(),
            [](Surface surface, SectionContext context) -> QWidget* {
                if (surface == Surface::filing)
                    return new FilingView(context.session, context.bindings, context.opener, context.clock);
                return new QWidget;
            },
            [](SectionContext, QWidget* parent) -> QWidget* { return new QWidget(parent); }, 1h);
        window.resize(1100, 760);
        window.show();
        const Viewing home { QStringLiteral("Filing Cabinet"), QStringLiteral("Home"), std::nullopt };

        QTest::mouseClick(window.row(Surface::filing), Qt::LeftButton);
        // Can be found only now, because a section is built when it is first shown.
        auto* filing = window.findChild<FilingView*>();
        QVERIFY(filing);
        QTRY_VERIFY(filing->isLoaded());
        // Leaves time for a late announcement, so the check sees what stands in the end and not
        // just what came first.
        QTest::qWait(50);
        QCOMPARE(window.bindings().viewing(), std::optional(home));
        // Goes to a section that says nothing, so "Home" must not linger from the one before.
        QTest::mouseClick(window.row(Surface::contacts), Qt::LeftButton);
        QCOMPARE(window.bindings().viewing(),
            std::optional(Viewing { QStringLiteral("Contacts"), std::nullopt, std::nullopt }));
        // Returns by a call and not a click. The view was kept, so the earlier pointer still
        // holds, and it must announce "Home" a second time.
        window.setSurface(Surface::filing);
        QTRY_VERIFY(filing->isLoaded());
        QTest::qWait(50);
        QCOMPARE(window.bindings().viewing(), std::optional(home));
        QTest::mouseClick(window.row(Surface::diary), Qt::LeftButton);
        QCOMPARE(window.bindings().viewing(),
            std::optional(Viewing { QStringLiteral("Diary"), std::nullopt, std::nullopt }));
    }

    void aSectionCanAskForAnother()
    {
        test::ShellFixture f(*m_service, false);
        auto window = makeWindow(f);
        window->show();
        window->setSurface(Surface::contacts);
        // This is the way a section asks for another one; it must move the sidebar's selection as
        // well as the view.
        window->bindings().goTo(Surface::filing);
        QCOMPARE(window->surface(), Surface::filing);
        QVERIFY(window->row(Surface::filing)->isSelected());
        window->bindings().goTo(Surface::filing); // already there: nothing changes
        QCOMPARE(window->surface(), Surface::filing);
    }

    void asksForTheUnreadCountWhenShown()
    {
        test::ShellFixture f(*m_service, false);
        m_service->server.script("GET", QStringLiteral("/api/notifications"), notifications(3));
        auto window = makeWindow(f); // the next request would come an hour later
        // Building the window sends no request; showing it does.
        QCOMPARE(pollRequests(), 0);
        window->show();
        QTRY_COMPARE(window->row(Surface::notifications)->badgeText(), QStringLiteral("3"));
        QCOMPARE(pollRequests(), 1);
    }

    void keepsTheBadgeCurrent()
    {
        test::ShellFixture f(*m_service, false);
        // Successive polls get a count of five, a failure, an unreadable body and a count of two.
        // That makes four replies but three reported changes, since the failure reports nothing.
        m_service->server.scriptSequence("GET", QStringLiteral("/api/notifications"),
            { notifications(5), FakeReply::text(503, "down"), FakeReply::text(200, "not json"),
                notifications(2) });
        auto window = makeWindow(f, 20ms);
        QList<int> shown;
        // Connected before the window is shown, so the first count can't be missed.
        connect(&window->bindings(), &MainWindowBindings::unreadChanged, this,
            [&](int count) { shown.append(count); });

        window->show();
        QTRY_VERIFY(shown.size() >= 3);
        // The failed request left 5 in place; the unreadable reply counted 0.
        QCOMPARE(shown.mid(0, 3), (QList<int> { 5, 0, 2 }));
        QCOMPARE(window->row(Surface::notifications)->badgeText(), QStringLiteral("2"));
        for (Surface other : allSurfaces()) {
            if (other != Surface::notifications)
                QCOMPARE(window->row(other)->badgeText(), QString());
        }

        // Polls stop while the window is hidden. At one every 20 ms, the 200 ms below would
        // otherwise bring about ten more.
        window->hide();
        const int whenHidden = pollRequests();
        QTest::qWait(200);
        QVERIFY(pollRequests() <= whenHidden + 1); // at most the one already under way
    }

    void theLessonIsDismissedForGood()
    {
        test::ShellFixture f(*m_service, false);
        {
            // This window is destroyed at the end of the block, so the next one can know of the
            // dismissal only from the settings.
            auto window = makeWindow(f);
            window->show();
            QVERIFY(window->lesson());
            QVERIFY(window->lesson()->isVisible());
            window->setSurface(Surface::diary);
            QVERIFY(window->lesson()->isVisible()); // on every section
            QTest::mouseClick(window->lesson()->gotIt(), Qt::LeftButton);
            // The lesson is taken away at once, not just hidden, and the accessor then gives null.
            QCOMPARE(window->lesson(), nullptr);
            QCOMPARE(QSettings().value(QStringLiteral("wexa.taught.hotkey")).toBool(), true);
        }
        auto later = makeWindow(f);
        QCOMPARE(later->lesson(), nullptr);
        // A stored false counts as not yet dismissed, so the lesson comes back in a new window.
        QSettings().setValue(QStringLiteral("wexa.taught.hotkey"), false);
        auto again = makeWindow(f);
        QVERIFY(again->lesson());
    }

    void sidebarRowsTakeFocusOnlyByTab()
    {
        SidebarRow row(Surface::diary);
        // The row is tested by itself, without a window around it. The lambda tells the shared
        // check how to read this widget's ring.
        test::checkClickKeepsFocus(&row, [&row] { return row.showsFocusRing(); });
    }

    // The window's first focus goes to the first row when it is activated:
    // that shows no ring, and stays on no row once another is chosen.
    void activatingTheWindowShowsNoFocusRing()
    {
        test::ShellFixture f(*m_service, false);
        auto window = makeWindow(f);
        window->show();
        window->activateWindow();
        // Focus is given only in an active window, so without this wait the checks for a missing
        // ring would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        for (Surface surface : allSurfaces())
            QVERIFY2(!window->row(surface)->showsFocusRing(), qPrintable(rawValue(surface)));
        QTest::mouseClick(window->row(Surface::diary), Qt::LeftButton);
        QCOMPARE(window->surface(), Surface::diary);
        // A click chooses the row without giving it the keyboard focus.
        QVERIFY(!window->row(Surface::diary)->hasFocus());
        for (Surface surface : allSurfaces())
            QVERIFY2(!window->row(surface)->showsFocusRing(), qPrintable(rawValue(surface)));
    }

    // A sheet closed with Escape hands its focus back to where it was, not
    // along the Tab order to the first sidebar row, where it would ring
    // while another section is chosen.
    void aSheetClosedByEscapeLeavesNoRingOnTheSidebar()
    {
        test::ShellFixture f(*m_service, false);
        // Empty until the notifications section is built, and empties itself if the dialog is
        // destroyed along with its view.
        QPointer<QDialog> sheet;
        MainWindow window(
            f.service.session, *f.machine, f.sectionServices(),
            [&sheet](Surface surface, SectionContext) -> QWidget* {
                auto* view = new QWidget;
                // Just this section gets a sheet. Its button gives the focus somewhere to go
                // inside the sheet, so that closing it has to move the focus out again.
                if (surface == Surface::notifications) {
                    sheet = new QDialog(view);
                    auto* column = new QVBoxLayout(sheet);
                    column->addWidget(new QPushButton(QStringLiteral("Reply"), sheet));
                    sheet->resize(300, 200);
                }
                return view;
            },
            [](SectionContext, QWidget* parent) -> QWidget* { return new QWidget(parent); }, 1h);
        window.resize(1100, 760);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(window.row(Surface::notifications), Qt::LeftButton);
        QVERIFY(sheet);
        // The overlay is set up over the section's own view before the dialog is shown.
        SheetOverlay::present(sheet, sheet->parentWidget());
        sheet->show();
        // Focus may land on the dialog or on its button, and either will do. It must have arrived,
        // because Escape is sent to whatever holds the focus.
        QTRY_VERIFY(sheet->hasFocus() || sheet->isAncestorOf(QApplication::focusWidget()));

        // Sent to the focused widget as a real key press would be, so it reaches the dialog from
        // the button inside it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!sheet->isVisible());
        QCOMPARE(window.surface(), Surface::notifications);
        for (Surface surface : allSurfaces())
            QVERIFY2(!window.row(surface)->showsFocusRing(), qPrintable(rawValue(surface)));
    }

    // At this window size the address fits, so the text shown equals the whole address. The window
    // has to be exposed first, because the room for the text depends on the layout.
    void theFooterCutsTheEmailToItsWidth()
    {
        test::ShellFixture f(*m_service, false);
        auto window = makeWindow(f);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->accountShown(), test::SignedInService::kEmail);
    }

    // Reads the footer's full texts, which are there before the window is shown. Both fixtures use
    // the same account, so the pairing alone changes the machine line.
    void theFooterSaysWhoAndWhere()
    {
        test::ShellFixture unpaired(*m_service, false);
        auto window = makeWindow(unpaired);
        QCOMPARE(window->accountLine(), test::SignedInService::kEmail);
        QCOMPARE(window->machineLine(), QStringLiteral("This computer isn't connected"));

        test::ShellFixture paired(*m_service, true);
        auto pairedWindow = makeWindow(paired);
        QCOMPARE(pairedWindow->machineLine(), QStringLiteral("Office computer"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
