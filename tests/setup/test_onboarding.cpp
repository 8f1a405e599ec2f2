// The first-run flow: the mail set-up first and alone, then the three pages
// with their dots and buttons, the pairing as it is, folders and tools given
// through the machine state, and "wexa.onboarded" stored at the end.

#include "agent/machine_state.h"
#include "setup/mail_setup.h"
#include "setup/onboarding.h"
#include "setup/progress_dots.h"
#include "setup_doubles.h"
#include "ui/capsule_button.h"
#include "ui/elided_label.h"
#include "ui/text_button.h"

#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace wexa;
using namespace wexa::test;

namespace {

// The one reply makeFlow scripts is for this path, and its "ready" value decides whether a flow
// stays at the mail set-up or goes on to the pages.
const QString kAddressPath = QStringLiteral("/api/inbound/address");

} // namespace

class TestOnboarding : public QObject {
    Q_OBJECT

    SetupStandIn* m_stand = nullptr;
    // Counts the calls of the finish callback. makeFlow sets it back to 0, so a later count of 1
    // is about the flow made last.
    int m_done = 0;
    QTemporaryDir m_files;

    // Gives a shown flow with the onboarding key unset. With forwardingOn the service says the
    // address is ready and the flow goes on to the pages by itself; without it the flow stays at
    // the mail set-up. The tests declare their machine before the flow, so the flow is destroyed
    // first.
    std::unique_ptr<Onboarding> makeFlow(MachineState& machine, bool forwardingOn = true)
    {
        m_stand->service.reset();
        // QSettings outlives a flow, so a key stored by an earlier test would make the later
        // checks of it meaningless.
        QSettings().remove(Onboarding::kOnboardedKey);
        m_stand->service.answer("GET", kAddressPath,
            forwardingOn ? R"({"address":"a@in.wexa.test","ready":true})" : R"({"ready":false})");
        m_done = 0;
        auto flow = std::make_unique<Onboarding>(
            machine, m_stand->service.session, m_stand->opener, m_stand->clock(), [this] { ++m_done; });
        flow->resize(900, 700);
        // isVisible() is true only inside a shown window, so the visibility checks need this.
        flow->show();
        return flow;
    }

    // Runs the event loop until the mail step is over, so that the service's reply can be handled.
    // It gives false on a timeout; the caller puts it in QVERIFY, which ends the test there.
    static bool onPages(Onboarding& flow)
    {
        return QTest::qWaitFor([&flow] { return flow.isMailDone(); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A default QSettings finds its store by these two names, so they are set before the first
        // one is made.
        QCoreApplication::setOrganizationName(QStringLiteral("Wexa tests"));
        QCoreApplication::setApplicationName(QStringLiteral("test_onboarding"));
        m_stand = new SetupStandIn;
    }
    void cleanupTestCase() { delete m_stand; }

    void theMailSetUpComesFirstAndAlone()
    {
        auto flow = makeFlow(*m_stand->shell.machine, false);
        // Waits for the set-up's own load, not with onPages: with "ready" false the mail step
        // isn't done.
        QVERIFY(QTest::qWaitFor([&flow] { return flow->mailSetup()->isLoaded(); }));
        QVERIFY(flow->mailSetup()->isVisible());
        QVERIFY(!flow->dots()->isVisible());
        QVERIFY(!flow->skipButton()->isVisible());
        QVERIFY(!flow->nextButton()->isVisible());
        QCOMPARE(flow->mailSetup()->stage(), MailSetup::Stage::address);
    }

    // Goes 0 to 1 with Skip and 1 to 2 with Next, then ends with the left button. A second flow
    // goes the whole way with the right one.
    void thePagesGoOnWithEitherButton()
    {
        auto flow = makeFlow(*m_stand->shell.machine);
        QVERIFY(onPages(*flow));
        QVERIFY(flow->dots()->isVisible());
        QCOMPARE(flow->dots()->step(), 0);
        QCOMPARE(flow->skipButton()->text(), QStringLiteral("Skip"));
        QCOMPARE(flow->nextButton()->text(), QStringLiteral("Next"));
        click(flow->skipButton());
        QCOMPARE(flow->step(), 1);
        QCOMPARE(flow->title()->text(), QStringLiteral("Where may Wexa look?"));
        click(flow->nextButton());
        QCOMPARE(flow->step(), 2);
        QCOMPARE(flow->dots()->step(), 2);
        QCOMPARE(flow->title()->text(), QStringLiteral("What may Wexa use?"));
        QCOMPARE(flow->skipButton()->text(), QStringLiteral("Do this later"));
        QCOMPARE(flow->nextButton()->text(), QStringLiteral("Finish"));
        // Reaching the last page stores nothing yet; only the press that ends the flow does.
        QVERIFY(!QSettings().value(Onboarding::kOnboardedKey).toBool());
        click(flow->skipButton());
        QCOMPARE(m_done, 1);
        // Ending the flow calls back but doesn't move past the last page.
        QCOMPARE(flow->step(), 2);
        QVERIFY(QSettings().value(Onboarding::kOnboardedKey).toBool());

        // makeFlow has removed the key and zeroed the count, so the checks below are about this
        // flow alone: two presses go 0, 1, 2 and the third ends it.
        auto again = makeFlow(*m_stand->shell.machine);
        QVERIFY(onPages(*again));
        click(again->nextButton());
        click(again->nextButton());
        click(again->nextButton());
        QCOMPARE(m_done, 1);
        QVERIFY(QSettings().value(Onboarding::kOnboardedKey).toBool());
    }

    void theFirstPageTellsThePairingAsItIs_data()
    {
        QTest::addColumn<bool>("paired");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("paired") << true << "This computer is connected"
                                << "Office computer";
        QTest::newRow("not paired") << false << "This computer isn't connected yet"
                                    << "This computer";
    }
    void theFirstPageTellsThePairingAsItIs()
    {
        QFETCH(bool, paired);
        QFETCH(QString, title);
        QFETCH(QString, name);
        // A machine of its own, since the pairing differs from row to row.
        ShellFixture machine(m_stand->service, paired);
        auto flow = makeFlow(*machine.machine);
        QVERIFY(onPages(*flow));
        QCOMPARE(flow->title()->text(), title);
        QCOMPARE(flow->machineName()->text(), name);
    }

    void foldersAndToolsGoThroughTheMachineState()
    {
        ShellFixture machine(m_stand->service, true);
        auto flow = makeFlow(*machine.machine);
        QVERIFY(onPages(*flow));
        click(flow->nextButton());
        QCOMPARE(flow->folderButton()->text(), QStringLiteral("Choose a folder"));
        QVERIFY(flow->folderLines().isEmpty());
        // Cancelled: nothing changes.
        click(flow->folderButton());
        // The request shows that the chooser was really asked; without this, an unchanged button
        // could also mean a dead click.
        QVERIFY(QTest::qWaitFor([&machine] { return machine.chooser.requests().size() == 1; }));
        QCOMPARE(flow->folderButton()->text(), QStringLiteral("Choose a folder"));
        const QString folder
            = m_files.filePath(QStringLiteral("a rather long folder name that will not fit in "
                                              "the line it is given on this page at all"));
        QDir().mkpath(folder);
        // Set before the click, because the click is what asks the chooser.
        machine.chooser.answer(folder);
        click(flow->folderButton());
        QVERIFY(QTest::qWaitFor([&flow] { return flow->folderLines().size() == 1; }));
        QCOMPARE(flow->folderButton()->text(), QStringLiteral("Add another"));
        // The label may show a shortened path, so its full text is compared, and with the folder
        // as the machine state holds it.
        QCOMPARE(flow->folderLines().constFirst()->fullText(), machine.machine->folders().constFirst());
        QCOMPARE(flow->step(), 1);

        click(flow->nextButton());
        QCOMPARE(flow->toolButton()->text(), QStringLiteral("Add a tool"));
        const QString tool = m_files.filePath(QStringLiteral("tool.json"));
        QFile file(tool);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            R"({"kind":"program","name":"count","description":"Counts words","executable":"/usr/bin/wc",
            "arguments":["-w"],"args":[],"reversible":false,"artifact":"A number"})");
        // Closed before it is chosen, so the whole description is on disk when it is read.
        file.close();
        machine.chooser.answer(tool);
        click(flow->toolButton());
        QVERIFY(
            QTest::qWaitFor([&flow] { return flow->toolButton()->text() == QStringLiteral("Add another"); }));
        QVERIFY(!visibleTexts(flow.get()).contains(QStringLiteral("count")));
        // Adding a tool, like adding a folder, leaves the page where it is.
        QCOMPARE(flow->step(), 2);
    }
};

QTEST_MAIN(TestOnboarding)
#include "test_onboarding.moc"
