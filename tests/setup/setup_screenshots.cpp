// Draws the settings' sections, the inbound address card, each stage of the
// mail set-up, the mailbox connection and the first-run pages against the
// local stand-in, and a new account's first run in a window of the smallest
// size, and saves them as PNG files, for a person to look at (not run by
// ctest):
//   tests/support/with-xvfb <build>/tests/setup/setup_screenshots <folder>

#include "first_run_walk.h"
#include "screenshot.h"
#include "setup/address_stage.h"
#include "setup/connect_mailbox.h"
#include "setup/forward_stage.h"
#include "setup/mail_setup.h"
#include "setup/onboarding.h"
#include "setup/settings_sidebar_row.h"
#include "setup/settings_view.h"
#include "setup/test_stage.h"
#include "setup/wexa_address_card.h"
#include "setup_doubles.h"
#include "ui/door.h"
#include "ui/text_button.h"
#include "ui/wexa_background.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace wexa;
using namespace std::chrono_literals;
using wexa::test::save;

namespace {

template <typename Condition> void waitUntil(Condition condition)
{
    if (!QTest::qWaitFor(condition, 5000))
        std::fprintf(stderr, "not ready in time\n");
}

// A window background holding the widget, as the main window shows it.
struct Framed {
    // The layout makes the window the content's parent, so the content must come from new: it is
    // deleted with this object at the end of the caller's block. The top and centre alignment
    // keeps the content near its own size instead of stretching it. The margins take 80 pixels
    // from each direction, so a window 620 wide leaves 540 for the content.
    Framed(QWidget* content, QSize size)
    {
        window.resize(size);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(40, 40, 40, 40);
        layout->addWidget(content, 0, Qt::AlignTop | Qt::AlignHCenter);
        window.show();
    }
    WexaBackground window;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The style and fonts are set before the first view is made, so the views are measured and
    // laid out with them from the start.
    WexaMacTheme::applyApplicationStyle();
    WexaMacTheme::registerFonts();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    // Declared after the application object, so it is also destroyed before it, and outlives the
    // views in the blocks below, which are handed its session, opener and clock.
    test::SetupStandIn stand;
    stand.settings.seedDemo();
    stand.inbound.seedDemo();

    {
        SettingsView view(stand.context(), nullptr);
        view.resize(1100, 760);
        view.show();
        // The address card loads on its own and its pointer may still be null, so the view, the
        // pointer and the card's own loading are tested in that order.
        waitUntil(
            [&view] { return view.isLoaded() && view.addressCard() && view.addressCard()->isLoaded(); });
        save(&view, folder, QStringLiteral("settings-general.png"));
        for (const auto& [page, name] : { std::pair { SettingsPage::context, "settings-context.png" },
                 std::pair { SettingsPage::senders, "settings-senders.png" },
                 std::pair { SettingsPage::signature, "settings-signature.png" },
                 std::pair { SettingsPage::thisComputer, "settings-this-computer.png" } }) {
            view.choose(page);
            save(&view, folder, QString::fromLatin1(name));
        }
        view.choose(SettingsPage::general);
        view.save(SettingsPage::general);
        // The wait is for any message at all, not for a particular text.
        waitUntil([&view] { return !view.message().isEmpty(); });
        save(&view, folder, QStringLiteral("settings-saved.png"));
    }
    {
        // The failing answer must be in place before the view is made, since the view loads its
        // settings by itself. Only this path is scripted, so the address card can still load.
        stand.service.answer("GET", QStringLiteral("/api/settings"), R"({"error":"down"})", 500);
        SettingsView view(stand.context(), nullptr);
        view.resize(1100, 760);
        view.show();
        waitUntil(
            [&view] { return view.isLoaded() && view.addressCard() && view.addressCard()->isLoaded(); });
        save(&view, folder, QStringLiteral("settings-load-failed.png"));
        // Ends the scripted failure, since the blocks below use the same server.
        stand.service.server.clearScripts();
    }

    // The mail set-up's stages for a new account.
    stand.inbound.setAccountOf([](const fake::FakeRequest&) { return QStringLiteral("ada@mail.test"); });
    stand.inbound.setArrivalPolls(9);
    {
        // Made with new because the frame's window takes ownership of it.
        auto* setup = new MailSetup(stand.service.session, stand.opener, stand.clock(), [] {});
        Framed frame(setup, { 620, 1100 });
        waitUntil([setup] { return setup->isLoaded(); });
        save(&frame.window, folder, QStringLiteral("mail-address-empty.png"));
        setup->addressStage()->field()->setText(QStringLiteral("ada.lovelace"));
        // The clock moves only by hand, so the delay between typing and the address check has to
        // be stepped over here. The reply then needs real time in the event loop, which the next
        // wait gives it.
        stand.clock().advance(AddressStage::kCheckDelay);
        waitUntil([setup] { return !setup->addressStage()->isChecking(); });
        save(&frame.window, folder, QStringLiteral("mail-address-free.png"));
        setup->addressStage()->claim();
        waitUntil([setup] { return setup->stage() == MailSetup::Stage::forward; });
        save(&frame.window, folder, QStringLiteral("mail-forward.png"));
        // The click opens the mailbox connection that the next line uses at once, so the two can't
        // change places.
        setup->forwardStage()->connectToggle()->click();
        setup->forwardStage()->connection()->choose(QStringLiteral("google"));
        save(&frame.window, folder, QStringLiteral("mail-forward-connect.png"));
        setup->forwardStage()->nextButton()->click();
        // The test stage does not exist until the step after Next is through, so the pointer
        // itself is the sign that it can be used.
        waitUntil([setup] { return setup->testStage() != nullptr; });
        save(&frame.window, folder, QStringLiteral("mail-test.png"));
        setup->testStage()->waitForTest();
        for (int i = 0; i < 7; ++i) {
            // Time is moved only once something is waiting on the clock, so that each step has a
            // wait to release. Seven steps of 5 s make 35 s in all.
            waitUntil([&stand] { return stand.clock().pending() > 0; });
            stand.clock().advance(5s);
        }
        save(&frame.window, folder, QStringLiteral("mail-test-slow.png"));
        waitUntil([setup] { return setup->testStage()->hasArrived(); });
        save(&frame.window, folder, QStringLiteral("mail-test-arrived.png"));
        setup->testStage()->continueButton()->click();
        waitUntil([setup] { return setup->stage() == MailSetup::Stage::finished; });
        save(&frame.window, folder, QStringLiteral("mail-finished.png"));
    }
    {
        auto* connection = new ConnectMailbox(stand.service.session, stand.opener);
        connection->setFixedWidth(460);
        Framed frame(connection, { 620, 760 });
        connection->choose(QStringLiteral("imap"));
        connection->emailField()->setText(QStringLiteral("ada@firm.test"));
        connection->passwordField()->setText(QStringLiteral("x"));
        connection->hostField()->setText(QStringLiteral("mail.firm.test"));
        // Scripted before the connection is tried, so the attempt meets this refusal and the
        // picture shows its error text.
        stand.service.answer("POST", QStringLiteral("/api/connections/imap"),
            R"({"error":"That server refused the login."})", 400);
        connection->connectMailbox();
        waitUntil([connection] { return !connection->isBusy(); });
        save(&frame.window, folder, QStringLiteral("connect-mailbox-failed.png"));
        stand.service.server.clearScripts();
    }
    {
        // Takes away the new account set above. The flow then gets through its mail part with no
        // stage walked, so the block can begin at the pages about this computer.
        stand.inbound.setAccountOf({});
        Onboarding flow(*stand.shell.machine, stand.service.session, stand.opener, stand.clock(), [] {});
        flow.resize(1000, 700);
        flow.show();
        waitUntil([&flow] { return flow.isMailDone(); });
        save(&flow, folder, QStringLiteral("onboarding-connected.png"));
        flow.advance();
        save(&flow, folder, QStringLiteral("onboarding-folders.png"));
        flow.advance();
        save(&flow, folder, QStringLiteral("onboarding-tools.png"));
    }
    // The finished stage after a mailbox was connected from the forwarding
    // stage, in windows of the default and the smallest size.
    for (const QSize size : { QSize(1180, 820), QSize(880, 620) }) {
        const QString account = QStringLiteral("connects-%1@mail.test").arg(size.width());
        stand.inbound.setAccountOf([account](const fake::FakeRequest&) { return account; });
        Onboarding flow(*stand.shell.machine, stand.service.session, stand.opener, stand.clock(), [] {});
        flow.resize(size);
        flow.show();
        MailSetup* setup = flow.mailSetup();
        waitUntil([setup] { return setup->isLoaded(); });
        setup->addressStage()->field()->setText(QStringLiteral("ada.lovelace"));
        stand.clock().advance(AddressStage::kCheckDelay);
        waitUntil([setup] { return setup->addressStage() && !setup->addressStage()->isChecking(); });
        setup->addressStage()->claim();
        waitUntil([setup] { return setup->stage() == MailSetup::Stage::forward; });
        setup->forwardStage()->connectToggle()->click();
        ConnectMailbox* connection = setup->forwardStage()->connection();
        connection->choose(QStringLiteral("google"));
        connection->emailField()->setText(QStringLiteral("ada@firm.test"));
        connection->passwordField()->setText(QStringLiteral("abcd efgh ijkl"));
        connection->connectMailbox();
        // Connecting a mailbox leads from the forwarding stage to the finished one by itself: Next
        // is not pressed and no test mail is waited for.
        waitUntil([setup] { return setup->stage() == MailSetup::Stage::finished; });
        save(&flow, folder,
            QStringLiteral("window-finished-connected_%1x%2.png").arg(size.width()).arg(size.height()));
    }
    {
        // A new account's first run as the window shows it at its smallest.
        stand.inbound.setAccountOf([](const fake::FakeRequest&) { return QStringLiteral("new@mail.test"); });
        Onboarding flow(*stand.shell.machine, stand.service.session, stand.opener, stand.clock(), [] {});
        flow.resize(880, 620);
        flow.show();
        // The walk calls this at each page it reaches and goes on only when it returns, so the
        // page holds still while it is drawn. For the page mail-forward-google the file is
        // window-mail-forward-google.png. If the walk gives up, the pictures taken until then are
        // kept.
        if (!test::walkFirstRun(stand, flow, [&flow, &folder](const QString& page) {
                save(&flow, folder, QStringLiteral("window-") + page + QStringLiteral(".png"));
                // A page taller than the window once more, scrolled to its end.
                for (QScrollArea* area : flow.findChildren<QScrollArea*>()) {
                    // A maximum above 0 means the content is taller than its viewport. Areas that
                    // are not visible are passed over, as they are no part of the page being
                    // drawn.
                    if (area->isVisible() && area->verticalScrollBar()->maximum() > 0) {
                        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                        save(&flow, folder, QStringLiteral("window-") + page + QStringLiteral("-end.png"));
                        // Back to the top, because the next visit may be to the same stage with
                        // more opened on it, and its first picture should start there.
                        area->verticalScrollBar()->setValue(0);
                    }
                }
            }))
            std::fprintf(stderr, "the first run stopped early\n");
    }
    return 0;
}
