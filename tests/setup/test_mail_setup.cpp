// The mail set-up against the stand-in: the load and its outcomes, the
// address stage's filter, debounced check and claim, the forwarding stage
// with its guide and the mailbox connection, the test-mail watch (24 looks,
// 5 seconds apart, on a clock moved by hand) and the finish.

#include "setup/address_chip.h"
#include "setup/address_stage.h"
#include "setup/connect_mailbox.h"
#include "setup/finished_stage.h"
#include "setup/forward_stage.h"
#include "setup/inbound_domain.h"
#include "setup/mail_setup.h"
#include "setup/provider_card.h"
#include "setup/test_stage.h"
#include "setup_doubles.h"
#include "ui/door.h"
#include "ui/ghost_button.h"
#include "ui/text_button.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace wexa;
using namespace wexa::test;
using namespace std::chrono_literals;

// Lets a test data column hold a Stage directly, as addColumn and QFETCH need a type known to Qt's
// meta-type system. It has to stand outside any namespace and ahead of its first use.
Q_DECLARE_METATYPE(wexa::MailSetup::Stage)

namespace {

// One path serves three requests: the load is a plain GET, the check is a GET with a "check" item
// in its query, and the claim is a POST. A reply scripted for GET therefore answers loads and
// checks alike, so when it is set decides which of them gets it.
const QString kAddressPath = QStringLiteral("/api/inbound/address");
// Each look for the test mail is one GET on this path, so counting those requests counts the
// looks.
const QString kHandshakePath = QStringLiteral("/api/inbound/handshake");

// Takes raw bytes, not a JSON object, so that a test can also send a body that is malformed or of
// the wrong kind, such as "[]". The delay passes in real time, unlike the timers on the hand-moved
// clock.
fake::FakeReply json(const QByteArray& body, int status = 200, std::chrono::milliseconds delay = 0ms)
{
    fake::FakeReply reply = fake::FakeReply::text(status, body, "application/json");
    reply.delay = delay;
    return reply;
}

} // namespace

class TestMailSetup : public QObject {
    Q_OBJECT

    SetupStandIn* m_stand = nullptr;
    // Goes up with every makeSetup() and is never set back, so no two set-ups made there share an
    // account number.
    int m_account = 0;
    // How often the set-up has called its done callback since the last makeSetup().
    int m_done = 0;

    // A set-up for a new account of the stand-in's own.
    std::unique_ptr<MailSetup> makeSetup()
    {
        // Resetting comes before the set-up is built. A test that needs a scripted reply for the
        // load itself scripts it after this call and then builds a second set-up with
        // makeSetupKeepingScripts().
        m_stand->service.reset();
        // For example "account-1" for the first set-up of the run. An address claimed in one test
        // thus belongs to another account than the next test's, whose load still opens on the
        // address stage.
        const QString account = QStringLiteral("account-%1").arg(++m_account);
        m_stand->inbound.setAccountOf([account](const fake::FakeRequest&) { return account; });
        m_done = 0;
        auto setup = std::make_unique<MailSetup>(
            m_stand->service.session, m_stand->opener, m_stand->clock(), [this] { ++m_done; });
        setup->resize(460, 720);
        setup->show();
        return setup;
    }

    // Counts the address checks the service has received. The load uses the same path without the
    // "check" item and is left out.
    int checks() const
    {
        int count = 0;
        for (const auto& request : m_stand->service.serviceRequests())
            count += request.path == kAddressPath && request.hasQueryItem(QStringLiteral("check"));
        return count;
    }

    // Typed key by key (text beyond ASCII goes in as typed text would).
    void type(AddressStage* stage, const QString& text)
    {
        // Focus goes to the field first, as it would when a person types.
        stage->field()->setFocus();
        for (const QChar c : text) {
            // QTest::keyClick takes a plain char, so a letter such as "í" (0xED, not below 0x80)
            // is inserted as text.
            if (c.unicode() < 0x80)
                QTest::keyClick(stage->field(), c.toLatin1());
            else
                stage->field()->insert(QString(c));
        }
    }

    // Types a free local part and waits for the check to say so.
    void typeFree(AddressStage* stage, const QString& local)
    {
        type(stage, local);
        // Runs out the wait that follows typing, which sends the check. The button is enabled only
        // by the reply, so the next line waits for it in real time.
        m_stand->clock().advance(AddressStage::kCheckDelay);
        QVERIFY(QTest::qWaitFor([stage] { return stage->claimButton()->isEnabled(); }));
    }

    // openConnection: the mailbox connection is opened on the forwarding
    // stage and left open.
    std::unique_ptr<MailSetup> setupAtStage(MailSetup::Stage stage, bool openConnection = false)
    {
        // Each stage is reached through the real buttons, so a set-up returned here has the state
        // a person's would have: the address "ada.l" claimed and, from the finished stage on, a
        // test mail received.
        auto setup = makeSetup();
        // QVERIFY leaves its function with a bare return, which a function returning a pointer
        // cannot do. Inside this void lambda a failed step ends the walk, and the set-up is
        // returned at whatever stage it had reached.
        [&] {
            QVERIFY(QTest::qWaitFor([&setup] { return setup->isLoaded(); }));
            typeFree(setup->addressStage(), QStringLiteral("ada.l"));
            click(setup->addressStage()->claimButton());
            QVERIFY(QTest::qWaitFor([&setup] { return setup->stage() == MailSetup::Stage::forward; }));
            if (stage == MailSetup::Stage::forward)
                return;
            if (openConnection)
                click(setup->forwardStage()->connectToggle());
            click(setup->forwardStage()->nextButton());
            if (stage == MailSetup::Stage::test)
                return;
            // The click makes the first look at once. Each pass of the loop then waits for a timer
            // and advances five seconds: the first pass brings look two, the second look three,
            // which finds the mail. The bound of five passes keeps a set-up that never finds it
            // from looping forever.
            click(setup->testStage()->sentButton());
            // The stand-in's test mail comes at its third look.
            for (int look = 0; look < 5 && !setup->testStage()->hasArrived(); ++look) {
                (void)QTest::qWaitFor(
                    [&] { return setup->testStage()->hasArrived() || m_stand->clock().pending() > 0; });
                // Advancing does nothing useful until the next timer is pending, hence the wait
                // before it.
                m_stand->clock().advance(5s);
            }
            QVERIFY(QTest::qWaitFor([&setup] { return setup->testStage()->hasArrived(); }));
            // Reached only once the mail has arrived, when the stage offers to go on.
            click(setup->testStage()->continueButton());
        }();
        return setup;
    }

private Q_SLOTS:
    void initTestCase() { m_stand = new SetupStandIn; }
    void cleanupTestCase() { delete m_stand; }

    // An address in the reply opens the forwarding stage, and its absence the address stage.
    // "ready" does not change the stage: it only makes the load call the done callback once. An
    // error status and a body that is not an object are both failures of the load.
    void theLoadDecidesWhereTheSetUpOpens_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("stage"); // -1: the load's failure
        QTest::addColumn<int>("done");
        QTest::newRow("no address") << QByteArray(R"({"ready":false})") << 200
                                    << int(MailSetup::Stage::address) << 0;
        QTest::newRow("an address, forwarding off")
            << QByteArray(R"({"address":"a@in.wexa.test","ready":false})") << 200
            << int(MailSetup::Stage::forward) << 0;
        QTest::newRow("forwarding on") << QByteArray(R"({"address":"a@in.wexa.test","ready":true})") << 200
                                       << int(MailSetup::Stage::forward) << 1;
        QTest::newRow("a failed load") << QByteArray(R"({"error":"x"})") << 503 << -1 << 0;
        QTest::newRow("a reply that is not an object") << QByteArray("[]") << 200 << -1 << 0;
    }
    void theLoadDecidesWhereTheSetUpOpens()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(int, stage);
        QFETCH(int, done);
        // Called for its reset and its new account. This first set-up is replaced below, since the
        // reply for the load can only be scripted after the reset and has to be there before the
        // load starts.
        auto setup = makeSetup();
        m_stand->service.server.script("GET", kAddressPath, json(reply, status, 100ms));
        setup = makeSetupKeepingScripts();
        // The 100 ms delay of the reply makes this state observable.
        QVERIFY(!setup->isLoaded());
        QVERIFY(visibleTexts(setup.get()).isEmpty()); // only the spinner
        // Either outcome ends the wait, so a row with the wrong one fails on the comparisons below
        // and not by running out of time.
        QVERIFY(QTest::qWaitFor([&setup] { return setup->isLoaded() || !setup->loadFailure().isEmpty(); }));
        QCOMPARE(m_done, done);
        if (stage < 0) {
            QVERIFY(!setup->loadFailure().isEmpty());
            QCOMPARE(setup->addressStage(), nullptr);
            m_stand->service.server.clearScripts();
            click(setup->retryButton());
            QVERIFY(QTest::qWaitFor([&setup] { return setup->addressStage() != nullptr; }));
            return;
        }
        QCOMPARE(int(setup->stage()), stage);
        if (setup->forwardStage())
            QCOMPARE(setup->forwardStage()->addressChip()->address(), QStringLiteral("a@in.wexa.test"));
    }

    // Typing before any click goes into the field of the step that shows: the
    // address once the load has put up its stage.
    void theAddressHasTheKeyboardWhenItsStageShows()
    {
        auto setup = makeSetup();
        // Time enough for the window to become active first, on a slow machine too.
        m_stand->service.server.script("GET", kAddressPath, json(R"({"ready":false})", 200, 2s));
        // Built after the script so that its own load gets the slow reply.
        setup = makeSetupKeepingScripts();
        setup->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(setup.get()));
        // The window has to be active while the load still runs. Only then does the focus seen
        // later come from the stage being put up.
        QVERIFY(!setup->isLoaded());
        QVERIFY(QTest::qWaitFor([&setup] { return setup->isLoaded(); }));
        QCOMPARE(QApplication::focusWidget(), setup->addressStage()->field());
        // With no widget given, QTest sends the keys to the one that has focus, as a keyboard
        // would.
        QTest::keyClicks(nullptr, QStringLiteral("ada"));
        QCOMPARE(setup->addressStage()->field()->text(), QStringLiteral("ada"));
        m_stand->service.server.clearScripts();
    }

    // Choosing a kind of mailbox (a click on a card, which takes no focus)
    // opens the form with its first field ready for typing.
    void theMailboxAddressHasTheKeyboardOnceAKindIsChosen_data()
    {
        QTest::addColumn<MailSetup::Stage>("stage");
        QTest::newRow("forwarding") << MailSetup::Stage::forward;
        QTest::newRow("finished") << MailSetup::Stage::finished;
    }
    // The same connection form is reached from two stages, so the steps run once for each. The
    // first choice of a card moves the focus to the address field; a later choice must not move
    // it.
    void theMailboxAddressHasTheKeyboardOnceAKindIsChosen()
    {
        QFETCH(MailSetup::Stage, stage);
        auto setup = setupAtStage(stage);
        setup->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(setup.get()));
        TextButton* toggle = stage == MailSetup::Stage::forward ? setup->forwardStage()->connectToggle()
                                                                : setup->finishedStage()->connectToggle();
        click(toggle);
        ConnectMailbox* connection = stage == MailSetup::Stage::forward
            ? setup->forwardStage()->connection()
            : setup->finishedStage()->connection();
        QVERIFY(connection);
        // The second card, Microsoft in the order the connection test checks; any card opens the
        // form.
        click(connection->cards().at(1));
        QCOMPARE(QApplication::focusWidget(), connection->emailField());
        QTest::keyClicks(nullptr, QStringLiteral("ada@firm.test"));
        QCOMPARE(connection->emailField()->text(), QStringLiteral("ada@firm.test"));
        // Another card later leaves the keyboard where the person is typing.
        connection->passwordField()->setFocus();
        // Changing the card alters the form around the password field, yet the focus has to stay
        // there.
        click(connection->cards().at(2));
        QCOMPARE(QApplication::focusWidget(), connection->passwordField());
    }

    // Capitals become small letters, and characters that cannot stand in a local part are dropped:
    // "jo @_x" loses the space, the at sign and the underscore and leaves "jox". Letters beyond
    // ASCII are kept, only made small.
    void theLocalPartIsFilteredAsItIsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::newRow("capitals") << "Jo.Smith"
                                  << "jo.smith";
        QTest::newRow("a space, an at sign, an underscore") << "jo @_x"
                                                            << "jox";
        QTest::newRow("accents stay") << "María"
                                      << "maría";
    }
    // Checks the filter by two routes, key by key and as one whole text, since it could work for
    // single letters and still miss a text set at once.
    void theLocalPartIsFilteredAsItIsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        auto setup = makeSetup();
        QVERIFY(QTest::qWaitFor([&setup] { return setup->isLoaded(); }));
        AddressStage* stage = setup->addressStage();
        // Before anything is typed the hint shows and nothing can be claimed.
        QCOMPARE(stage->status()->text(), AddressStage::kHint);
        QVERIFY(!stage->claimButton()->isEnabled());
        type(stage, typed);
        QCOMPARE(stage->field()->text(), field);
        // A paste of the whole.
        stage->field()->clear();
        stage->field()->setText(typed);
        QCOMPARE(stage->field()->text(), field);
    }

    // Each key restarts the wait. After the last of four letters only 300 ms have passed and no
    // check has gone out, although 1200 ms have passed in all; another 50 ms complete the wait and
    // send one check for "adal", with none for "a", "ad" or "ada".
    void theCheckWaitsForTypingToStop()
    {
        auto setup = makeSetup();
        QVERIFY(QTest::qWaitFor([&setup] { return setup->isLoaded(); }));
        AddressStage* stage = setup->addressStage();
        for (const QChar c : QStringLiteral("adal")) {
            type(stage, QString(c));
            m_stand->clock().advance(300ms);
        }
        // The status already says that it is checking while the wait still runs, before any
        // request is sent.
        QCOMPARE(stage->status()->text(), QStringLiteral("Checking\u2026"));
        QCOMPARE(checks(), 0);
        m_stand->clock().advance(50ms);
        QVERIFY(QTest::qWaitFor([stage] { return stage->claimButton()->isEnabled(); }));
        QCOMPARE(checks(), 1);
        QCOMPARE(m_stand->service.serviceRequests().last().queryValue(QStringLiteral("check")),
            QStringLiteral("adal"));
        QCOMPARE(stage->status()->text(),
            QStringLiteral("\u2713 adal@") + inboundDomain() + QStringLiteral(" is free"));

        // Clearing the field sends nothing and disables the claim.
        stage->field()->clear();
        // A full second is longer than the wait, so a check set off by clearing the field would
        // show up in the count.
        m_stand->clock().advance(1s);
        QCOMPARE(checks(), 1);
        QCOMPARE(stage->status()->text(), AddressStage::kHint);
        QVERIFY(!stage->claimButton()->isEnabled());
    }

    // The first check, for "ab", is answered "available" after 300 ms, and the second, for "abc",
    // "Taken." after 900 ms. The first answer arrives while the second is still out and must not
    // enable the claim, since it speaks of a text that is no longer in the field.
    void aLateAnswerForAnOlderValueIsIgnored()
    {
        auto setup = makeSetup();
        QVERIFY(QTest::qWaitFor([&setup] { return setup->isLoaded(); }));
        AddressStage* stage = setup->addressStage();
        // Scripted after the load has finished; otherwise the load, a GET on the same path, would
        // use up the first reply.
        m_stand->service.server.scriptSequence("GET", kAddressPath,
            { json(R"({"available":true})", 200, 300ms),
                json(R"({"available":false,"reason":"Taken."})", 200, 900ms) });
        type(stage, QStringLiteral("ab"));
        m_stand->clock().advance(350ms);
        // The first check has to reach the service before more is typed, or there would be no
        // older answer to ignore.
        QVERIFY(QTest::qWaitFor([this] { return checks() == 1; }));
        type(stage, QStringLiteral("c"));
        m_stand->clock().advance(350ms);
        QVERIFY(QTest::qWaitFor([this] { return checks() == 2; }));
        // Real time: past the first reply's 300 ms and well short of the second's 900 ms.
        QTest::qWait(500);
        QCOMPARE(stage->status()->text(), QStringLiteral("Checking\u2026"));
        QVERIFY(!stage->claimButton()->isEnabled());
        QVERIFY(QTest::qWaitFor([stage] { return stage->status()->text() == QStringLiteral("Taken."); }));
    }

    // A reason from the service is shown as it is. Without one, and when the check itself fails,
    // the status is a single space and not an empty text, so the expected value is " ".
    void theCheckSaysWhyALocalPartCannotBeHad_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("with a reason")
            << QByteArray(R"({"available":false,"reason":"That address is taken."})") << 200
            << "That address is taken.";
        QTest::newRow("without a reason") << QByteArray(R"({"available":false})") << 200 << " ";
        QTest::newRow("a failed check") << QByteArray(R"({"error":"down"})") << 500 << " ";
    }
    void theCheckSaysWhyALocalPartCannotBeHad()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, shown);
        auto setup = makeSetup();
        QVERIFY(QTest::qWaitFor([&setup] { return setup->isLoaded(); }));
        AddressStage* stage = setup->addressStage();
        m_stand->service.server.script("GET", kAddressPath, json(reply, status));
        type(stage, QStringLiteral("info"));
        m_stand->clock().advance(350ms);
        // Waits for the check to end and not for a text, since two of the rows expect a status
        // that says nothing.
        QVERIFY(QTest::qWaitFor([stage] { return !stage->isChecking(); }));
        QCOMPARE(stage->status()->text(), shown);
        QVERIFY(!stage->claimButton()->isEnabled());
        // Return asks for nothing while the check has not said free.
        QTest::keyClick(stage->field(), Qt::Key_Return);
        // Gives a request wrongly sent by Return time to reach the service before the count of
        // none is taken.
        QTest::qWait(50);
        QCOMPARE(m_stand->count("POST", kAddressPath), 0);
    }

    // Moving on needs an address in the reply: "ok" alone is treated as a refusal without a reason
    // and gets the stock text "Try another.". A failed request has its own text, and the error in
    // its body is not shown.
    void aClaimMovesOnOnlyWithAnAddress_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown"); // empty: moved on
        QTest::newRow("claimed") << QByteArray(R"({"ok":true,"address":"ada@in.wexa.test"})") << 200
                                 << QString();
        QTest::newRow("ok without an address") << QByteArray(R"({"ok":true})") << 200 << "Try another.";
        QTest::newRow("refused with a reason")
            << QByteArray(R"({"ok":false,"reason":"Reserved."})") << 200 << "Reserved.";
        QTest::newRow("a failed claim")
            << QByteArray(R"({"error":"no"})") << 500 << "Couldn't set that just now.";
    }
    void aClaimMovesOnOnlyWithAnAddress()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, shown);
        auto setup = makeSetup();
        QVERIFY(QTest::qWaitFor([&setup] { return setup->isLoaded(); }));
        AddressStage* stage = setup->addressStage();
        typeFree(stage, QStringLiteral("ada"));
        // The delay holds the claim open long enough to look at the button and press Return again.
        m_stand->service.server.script("POST", kAddressPath, json(reply, status, 200ms));
        QTest::keyClick(stage->field(), Qt::Key_Return);
        QVERIFY(stage->isClaiming());
        QCOMPARE(stage->claimButton()->text(), QStringLiteral("Setting\u2026"));
        QVERIFY(!stage->claimButton()->isEnabled());
        // Return while the claim runs asks for nothing more.
        QTest::keyClick(stage->field(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([this] { return m_stand->count("POST", kAddressPath) == 1; }));
        // The claim sends only the local part; the full address comes back from the service.
        QCOMPARE(m_stand->bodies("POST", kAddressPath).constFirst(), QJsonObject({ { "local", "ada" } }));
        if (shown.isEmpty()) {
            QVERIFY(QTest::qWaitFor([&setup] { return setup->stage() == MailSetup::Stage::forward; }));
            QCOMPARE(setup->forwardStage()->addressChip()->address(), QStringLiteral("ada@in.wexa.test"));
            // Counted again after the move, so the second Return was neither sent at once nor kept
            // for later.
            QCOMPARE(m_stand->count("POST", kAddressPath), 1);
            return;
        }
        QVERIFY(QTest::qWaitFor([stage] { return !stage->isClaiming(); }));
        QCOMPARE(m_stand->count("POST", kAddressPath), 1);
        QCOMPARE(stage->status()->text(), shown);
        // The button has its usual text back but stays disabled, so the same refused name cannot
        // simply be sent again.
        QVERIFY(!stage->claimButton()->isEnabled());
        QCOMPARE(stage->claimButton()->text(), QStringLiteral("Claim it"));
    }

    // A claim the user made reaches the service even when the set-up goes
    // meanwhile: only its outcome is dropped.
    void aClaimOutlivesTheSetUp()
    {
        auto setup = makeSetup();
        QVERIFY(QTest::qWaitFor([&setup] { return setup->isLoaded(); }));
        // The claim has to be possible before its slow reply is scripted; the check before it is a
        // GET and would not use a POST script anyway.
        typeFree(setup->addressStage(), QStringLiteral("ada"));
        m_stand->service.server.script(
            "POST", kAddressPath, json(R"({"ok":true,"address":"ada@in.wexa.test"})", 200, 300ms));
        // Set up before the click so that it is following the session when the claim starts.
        ChangeEndings claiming(m_stand->service.session, kAddressPath);
        click(setup->addressStage()->claimButton());
        // The request has to be with the service before the set-up is destroyed; only its reply is
        // still to come.
        QVERIFY(QTest::qWaitFor([this] { return m_stand->count("POST", kAddressPath) == 1; }));
        setup.reset();
        // NoError means that the claim ran to its end; destroying the set-up would otherwise have
        // aborted it.
        QTRY_COMPARE(claiming.ended, QList { QNetworkReply::NoError });
    }

    // The guide is shown as far as the service fills it in. Without a provider the heading is just
    // "IN ", without steps there is no card even if other entries are present, and a settings link
    // that is not a web address, such as a file: one, gets no button.
    void theForwardStageShowsTheGuideFromTheService_data()
    {
        QTest::addColumn<QByteArray>("guide");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<QString>("opens");
        QTest::newRow("full") << QByteArray(
            "{\"provider\":\"Gmail\",\"steps\":[\"Open it\",\"Add "
            "it\"],\"selfConfirms\":true,\"settingsUrl\":\"https://mail.google.com/#settings/fwdandpop\"}")
                              << QStringList { "IN GMAIL", "1", "2", "Open it", "Add it",
                                     "When it asks you to confirm the address, Wexa does that for you \u2014 "
                                     "the code "
                                     "comes to Wexa." }
                              << QStringList {} << "https://mail.google.com/#settings/fwdandpop";
        QTest::newRow("no provider, no link")
            << QByteArray(R"({"steps":["Only"]})") << QStringList { "IN ", "1", "Only" }
            << QStringList { "Open the setting in your browser" } << QString();
        QTest::newRow("a link that is not a web address")
            << QByteArray("{\"provider\":\"X\",\"steps\":[\"a\"],\"settingsUrl\":\"file:///etc/passwd\"}")
            << QStringList { "IN X" } << QStringList { "Open the setting in your browser" } << QString();
        QTest::newRow("no steps") << QByteArray(R"({"provider":"X","steps":[],"selfConfirms":true})")
                                  << QStringList {} << QStringList { "IN X" } << QString();
    }
    // The texts are compared whole, not searched: "1" has to be a label of its own and cannot be
    // met by a digit inside a longer text.
    void theForwardStageShowsTheGuideFromTheService()
    {
        QFETCH(QByteArray, guide);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        QFETCH(QString, opens);
        auto setup = makeSetup();
        // The guide's bytes are set into the surrounding object as they are, so each row has to be
        // a complete JSON object itself.
        m_stand->service.server.script(
            "GET", kAddressPath, json(R"({"address":"a@in.wexa.test","ready":false,"guide":)" + guide + "}"));
        // A second set-up, whose load finds the script; makeSetup() would have reset it away.
        setup = makeSetupKeepingScripts();
        QVERIFY(QTest::qWaitFor([&setup] { return setup->isLoaded(); }));
        ForwardStage* stage = setup->forwardStage();
        const QStringList texts = visibleTexts(stage);
        for (const QString& text : shown)
            QVERIFY2(texts.contains(text), qPrintable(text));
        for (const QString& text : absent)
            QVERIFY2(!texts.contains(text), qPrintable(text));
        // The one row that expects no texts is the one without steps, so an empty list doubles as
        // the sign that there is no card.
        QCOMPARE(stage->guideCard() != nullptr, !shown.isEmpty());
        m_stand->opener.opened.clear();
        if (!opens.isEmpty()) {
            click(stage->settingsButton());
            QCOMPARE(m_stand->opener.opened, QList<QUrl> { QUrl(opens) });
            // Opening the settings page leaves the set-up where it is; the person comes back to
            // it.
            QCOMPARE(setup->stage(), MailSetup::Stage::forward);
        }
    }

    void aMailboxConnectedFromTheForwardStageFinishes()
    {
        auto setup = setupAtStage(MailSetup::Stage::forward);
        ForwardStage* stage = setup->forwardStage();
        QCOMPARE(stage->connectToggle()->text(), QStringLiteral("Or connect the mailbox directly"));
        // The form is created only when asked for, so there is none before the first click.
        QCOMPARE(stage->connection(), nullptr);
        click(stage->connectToggle());
        QCOMPARE(stage->connectToggle()->text(), QStringLiteral("Hide"));
        ConnectMailbox* connection = stage->connection();
        QVERIFY(connection && connection->isVisible());
        // Chosen through the form's own method, without a click on a card.
        connection->choose(QStringLiteral("google"));
        connection->emailField()->setText(QStringLiteral("ada@mail.test"));
        connection->passwordField()->setText(QStringLiteral("pw"));
        click(connection->connectButton());
        // A connected mailbox makes the forwarding test needless, so the set-up goes straight to
        // the finished stage.
        QVERIFY(QTest::qWaitFor([&setup] { return setup->stage() == MailSetup::Stage::finished; }));
        // The connection is done with: the finished stage says which mailbox
        // is connected instead of offering the form again.
        FinishedStage* finished = setup->finishedStage();
        QCOMPARE(finished->connection(), nullptr);
        QVERIFY(!finished->connectToggle()->isVisibleTo(finished));
        QVERIFY2(visibleTexts(finished).join(QLatin1Char('\n')).contains(QStringLiteral("ada@mail.test")),
            qPrintable(visibleTexts(finished).join(QStringLiteral(" | "))));
    }

    // A connection left open on the forwarding stage, without connecting,
    // is open again on the finished stage.
    void aConnectionLeftOpenStaysOpenOnTheFinishedStage()
    {
        // The second argument opens the form on the forwarding stage; the walk then goes through
        // the test stage without connecting anything.
        auto setup = setupAtStage(MailSetup::Stage::finished, true);
        QCOMPARE(setup->finishedStage()->connectToggle()->text(), QStringLiteral("Hide"));
        QVERIFY(setup->finishedStage()->connection());
    }

    // The first look comes with the click and the others follow five seconds apart, so looks 2 to
    // 24 take 23 advances. One more wait after the 24th ends the watch without a further look. The
    // second half repeats this with a mail found on the last look, which shows that the 24th reply
    // is still used.
    void theWatchLooks24TimesFiveSecondsApart()
    {
        auto setup = setupAtStage(MailSetup::Stage::test);
        TestStage* stage = setup->testStage();
        const QStringList texts = visibleTexts(stage);
        QVERIFY(texts.contains(QStringLiteral("ada.l@in.wexa.test")));
        QVERIFY(texts.contains(QStringLiteral("your own address")));
        // The reply names an address but says that nothing was found; the address alone must not
        // count as an arrival.
        m_stand->service.server.script("GET", kHandshakePath, json(R"({"found":false,"email":"x@y.z"})"));
        // From here the request count is exactly the number of looks made by this test.
        m_stand->service.server.clearRequests();
        click(stage->sentButton());
        const auto looks = [this] { return m_stand->count("GET", kHandshakePath); };
        QVERIFY(QTest::qWaitFor([&] { return looks() == 1; })); // at once
        QVERIFY(stage->watching()->isVisible());
        for (int made = 1; made < TestStage::kAttempts; ++made) {
            // The timer for the next look has to be pending before the clock moves, or the advance
            // would pass with nothing to run.
            QVERIFY(QTest::qWaitFor([&] { return m_stand->clock().pending() == 1; }));
            // The watch turns slow with the seventh look, 30 seconds after the click: the first
            // comes at 0 seconds and the seventh at 6 x 5. The offer to try again appears at the
            // same moment.
            QCOMPARE(stage->isSlow(), made >= 7);
            QCOMPARE(stage->tryAgain()->isVisible(), made >= 7);
            // One millisecond short of the interval nothing may happen; the next one brings the
            // look.
            m_stand->clock().advance(4999ms);
            QCOMPARE(looks(), made);
            m_stand->clock().advance(1ms);
            QVERIFY(QTest::qWaitFor([&] { return looks() == made + 1; }));
        }
        QVERIFY(QTest::qWaitFor([&] { return m_stand->clock().pending() == 1; }));
        // The wait after the last look runs out as well, and only then does the stage stop waiting
        // and offer the first button again.
        m_stand->clock().advance(5s);
        QVERIFY(!stage->isWaiting());
        QVERIFY(stage->sentButton()->isVisible());
        QCOMPARE(looks(), 24);
        // No sender is kept from the replies, although each of them carried an address.
        QVERIFY(!stage->arrivedFrom());

        // Again: slow is cleared, and a reply that says found on the 24th look counts.
        QList<fake::FakeReply> replies(23, json(R"({"found":false})"));
        // The 24th reply, after 23 that found nothing.
        replies.append(json(R"({"found":true,"email":"ada@mail.test"})"));
        m_stand->service.server.scriptSequence("GET", kHandshakePath, replies);
        click(stage->sentButton());
        QVERIFY(!stage->isSlow());
        for (int made = 1; made < 24; ++made) {
            QVERIFY(QTest::qWaitFor([&] { return m_stand->clock().pending() == 1; }));
            m_stand->clock().advance(5s);
        }
        QVERIFY(QTest::qWaitFor([stage] { return stage->hasArrived(); }));
        QCOMPARE(stage->arrival()->text(), QStringLiteral("\u2713 Got it \u2014 from ada@mail.test"));
        QVERIFY(stage->continueButton()->isVisible());
        // The requests were not cleared between the two watches: 24 + 24 = 48.
        QCOMPARE(looks(), 48);
    }

    // Only "found" decides. A body that is not JSON, one with an address but no "found", and a
    // server error each count as a look without a result, and the watch goes on. The fourth reply
    // says found and names nobody, which is an arrival with a shorter text and no sender.
    void aReplyThatSaysFoundWithoutASenderIsAnArrival()
    {
        auto setup = setupAtStage(MailSetup::Stage::test);
        TestStage* stage = setup->testStage();
        m_stand->service.server.scriptSequence("GET", kHandshakePath,
            { json("not json"), json(R"({"email":"x@y.z"})"), json(R"({"error":"x"})", 500),
                json(R"({"found":true})") });
        click(stage->sentButton());
        // Three replies that find nothing, each followed by a five-second wait; the last advance
        // brings the fourth look.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(QTest::qWaitFor([&] { return m_stand->clock().pending() == 1; }));
            QVERIFY(!stage->hasArrived());
            m_stand->clock().advance(5s);
        }
        QVERIFY(QTest::qWaitFor([stage] { return stage->hasArrived(); }));
        QCOMPARE(stage->arrival()->text(), QStringLiteral("\u2713 Got it"));
        QVERIFY(!stage->arrivedFrom());
        click(stage->continueButton());
        QCOMPARE(setup->stage(), MailSetup::Stage::finished);
    }

    void tryAgainStartsANewWatchInPlaceOfTheOld()
    {
        auto setup = setupAtStage(MailSetup::Stage::test);
        TestStage* stage = setup->testStage();
        m_stand->service.server.script("GET", kHandshakePath, json(R"({"found":false})"));
        m_stand->service.server.clearRequests();
        click(stage->sentButton());
        // Seven looks but only six advances: the last pass just waits until the seventh reply is
        // in and the next timer is set, the point at which the watch turns slow.
        for (int i = 0; i < 7; ++i) {
            QVERIFY(QTest::qWaitFor([&] { return m_stand->clock().pending() == 1; }));
            if (i < 6)
                m_stand->clock().advance(5s);
        }
        QVERIFY(stage->isSlow());
        click(stage->tryAgain());
        QVERIFY(!stage->isSlow());
        // The new watch looks at once: seven looks from the old one and one from the new make
        // eight.
        QVERIFY(QTest::qWaitFor([&] { return m_stand->count("GET", kHandshakePath) == 8; }));
        // One watch only: one look every five seconds (the old watch's
        // timer still runs out, and asks for nothing).
        QVERIFY(QTest::qWaitFor([&] { return m_stand->clock().pending() == 2; }));
        // Both timers run out together. Had the old watch still been alive, the count would reach
        // ten.
        m_stand->clock().advance(5s);
        // Real time for a surplus request to arrive before the count is taken.
        QTest::qWait(100);
        QCOMPARE(m_stand->count("GET", kHandshakePath), 9);
    }

    void theStandInPlaysTheWholeSetUp()
    {
        auto setup = setupAtStage(MailSetup::Stage::finished);
        FinishedStage* stage = setup->finishedStage();
        QVERIFY(stage);
        // Reaching the finished stage is not yet being done; the callback comes only with the last
        // button.
        QCOMPARE(m_done, 0);
        click(stage->connectToggle());
        ConnectMailbox* connection = stage->connection();
        connection->choose(QStringLiteral("imap"));
        connection->emailField()->setText(QStringLiteral("ada@firm.test"));
        connection->passwordField()->setText(QStringLiteral("pw"));
        connection->hostField()->setText(QStringLiteral(" mail.firm.test "));
        click(connection->connectButton());
        // The form is removed once the mailbox is connected, so the pointer taken above must not
        // be used after this line.
        QVERIFY(QTest::qWaitFor([stage] { return stage->connection() == nullptr; }));
        QVERIFY(!stage->connectToggle()->isVisibleTo(stage));
        QVERIFY(visibleTexts(stage).join(QLatin1Char('\n')).contains(QStringLiteral("ada@firm.test")));
        QCOMPARE(setup->stage(), MailSetup::Stage::finished);
        // The account number of the set-up built last, which is this one.
        const QString account = QStringLiteral("account-%1").arg(m_account);
        // The server was typed with spaces at both ends and is stored without them.
        QCOMPARE(m_stand->inbound.mailbox(account)->host, QStringLiteral("mail.firm.test"));
        QVERIFY(m_stand->inbound.ready(account));
        click(stage->continueButton());
        QCOMPARE(m_done, 1);
    }

private:
    // Builds a set-up exactly as makeSetup() does but resets nothing, neither the scripts nor the
    // account nor the count of done calls. It is therefore called after makeSetup() and after the
    // script that its load should meet.
    std::unique_ptr<MailSetup> makeSetupKeepingScripts()
    {
        auto setup = std::make_unique<MailSetup>(
            m_stand->service.session, m_stand->opener, m_stand->clock(), [this] { ++m_done; });
        setup->resize(460, 720);
        setup->show();
        return setup;
    }
};

// Supplies main() with the application object that widgets need; the moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMailSetup)
#include "test_mail_setup.moc"
