#pragma once

// Takes a new account through the first-run flow the way a person does, and
// stops at every page on the way: the mail set-up's stages, with the mailbox
// connection opened for each kind of mailbox, then the three pages about
// this computer. The layout test and the picture program share it.

#include "setup/address_stage.h"
#include "setup/connect_mailbox.h"
#include "setup/finished_stage.h"
#include "setup/forward_stage.h"
#include "setup/mail_setup.h"
#include "setup/onboarding.h"
#include "setup/test_stage.h"
#include "setup_doubles.h"
#include "ui/door.h"
#include "ui/text_button.h"

#include <QLineEdit>
#include <QTest>

#include <functional>

namespace wexa::test {

// Names the page shown; false when the walk could not get there.
using PageVisit = std::function<void(const QString& page)>;

inline bool walkFirstRun(SetupStandIn& stand, Onboarding& flow, const PageVisit& visit)
{
    using namespace std::chrono_literals;
    MailSetup* setup = flow.mailSetup();
    const auto reach = [](auto condition) { return QTest::qWaitFor(condition, 5000); };
    const auto connectEach = [&visit](ConnectMailbox* connection, const QString& stage) {
        for (const QString& provider : { QStringLiteral("google"), QStringLiteral("imap") }) {
            connection->choose(provider);
            connection->emailField()->setText(QStringLiteral("ada@firm.test"));
            connection->passwordField()->setText(QStringLiteral("abcd efgh ijkl"));
            visit(stage + QStringLiteral("-") + provider);
        }
    };

    if (!reach([setup] { return setup->isLoaded(); }))
        return false;
    visit(QStringLiteral("mail-address"));
    setup->addressStage()->field()->setText(QStringLiteral("ada.lovelace"));
    stand.clock().advance(AddressStage::kCheckDelay);
    if (!reach([setup] { return !setup->addressStage()->isChecking(); }))
        return false;
    visit(QStringLiteral("mail-address-free"));
    setup->addressStage()->claim();
    if (!reach([setup] { return setup->stage() == MailSetup::Stage::forward; }))
        return false;
    visit(QStringLiteral("mail-forward"));
    setup->forwardStage()->connectToggle()->click();
    visit(QStringLiteral("mail-forward-connect"));
    connectEach(setup->forwardStage()->connection(), QStringLiteral("mail-forward"));

    setup->forwardStage()->nextButton()->click();
    if (!reach([setup] { return setup->testStage() != nullptr; }))
        return false;
    visit(QStringLiteral("mail-test"));
    setup->testStage()->waitForTest();
    visit(QStringLiteral("mail-test-watching"));
    for (int i = 0; i < 7 && !setup->testStage()->isSlow(); ++i) {
        if (!reach([&stand] { return stand.clock().pending() > 0; }))
            return false;
        stand.clock().advance(5s);
    }
    visit(QStringLiteral("mail-test-slow"));
    for (int i = 0; i < 10 && !setup->testStage()->hasArrived(); ++i) {
        if (!reach(
                [&stand, setup] { return stand.clock().pending() > 0 || setup->testStage()->hasArrived(); }))
            return false;
        stand.clock().advance(5s);
    }
    if (!reach([setup] { return setup->testStage()->hasArrived(); }))
        return false;
    visit(QStringLiteral("mail-test-arrived"));

    setup->testStage()->continueButton()->click();
    if (!reach([setup] { return setup->stage() == MailSetup::Stage::finished; }))
        return false;
    visit(QStringLiteral("mail-finished"));
    // The connection opened on the forwarding stage stays open here.
    if (!setup->finishedStage()->connection())
        setup->finishedStage()->connectToggle()->click();
    connectEach(setup->finishedStage()->connection(), QStringLiteral("mail-finished"));

    setup->finishedStage()->continueButton()->click();
    if (!reach([&flow] { return flow.isMailDone(); }))
        return false;
    for (const QString& page :
        { QStringLiteral("page-connected"), QStringLiteral("page-folders"), QStringLiteral("page-tools") }) {
        visit(page);
        if (page != QStringLiteral("page-tools"))
            flow.advance();
    }
    return true;
}

} // namespace wexa::test
