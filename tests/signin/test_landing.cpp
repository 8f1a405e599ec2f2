/*
 * Drives the sign-in screen as a person would, with clicks and keys, and checks both what it shows
 * and which requests reach the fake server. Tests of the headline use a screen with empty
 * configurations, while tests of the form and the ways in use the shared fixture. There a door
 * starts a flow, the flow ends in the session, and the outcome is read from the registrations, the
 * session's email or a problem text. Replies arrive through the event loop, so results are
 * awaited, and a check that nothing happened first lets some time pass.
 */
#include "client/memory_keychain.h"
#include "client/session.h"
#include "fake_identity_service.h"
#include "fake_provider_service.h"
#include "fake_server.h"
#include "platform/loopback_sign_in.h"
#include "sign_in_doubles.h"
#include "signin/apple_auth.h"
#include "signin/apple_door.h"
#include "signin/google_auth.h"
#include "signin/landing.h"
#include "signin/password_rules.h"
#include "signin/sign_in_field.h"
#include "signin/sign_in_flows.h"
#include "ui/gold_link.h"
#include "ui/gold_spinner.h"
#include "ui/wexa_mac_theme.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;
using namespace std::chrono_literals;

// Lets the mode be stored in a QVariant, which the test data columns and QFETCH rely on.
Q_DECLARE_METATYPE(wexa::LandingMode)

#include "landing_fixture.h"

using Fixture = wexa::test::LandingFixture;
using wexa::test::instant;
using wexa::test::kAccounts;
using wexa::test::kApiKey;
using wexa::test::kClientId;

// A sign-in screen with no service behind it, for what it shows by itself.
struct OfflineLanding {
    // The order of the members is the order of their dependencies: the session needs the keychain,
    // the providers need the network manager, the flows need the session and both providers, and
    // the landing needs the flows. Taken apart in reverse, the screen goes first and nothing it
    // refers to is destroyed before it.
    MemoryKeychain keychain;
    Session session { keychain, IdentityConfig {} };
    QNetworkAccessManager network;
    AppleAuth apple { std::make_unique<test::BrowsingWebSignIn>(), network, AppleAuth::Config {} };
    GoogleAuth google { std::make_unique<LoopbackSignIn>(), network, GoogleAuth::Config {} };
    // The last argument is the step that registers a person after sign-in. It stays empty because
    // nobody signs in on this screen.
    SignInFlows flows { session, apple, google, {} };
    Landing landing { flows };
};

// Qt Test calls a function ending in _data first and then runs its namesake once per row. Tests
// that need a screen build a new one, so a mode, a typed text or a problem does not carry over
// from one row to the next.
class TestLanding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, so the theme's fonts are registered before the first screen is
    // built.
    void initTestCase() { WexaMacTheme::registerFonts(); }

    void typesTheHeadlineThenShowsTheRest()
    {
        OfflineLanding offline;
        Landing& landing = offline.landing;
        HeadlineTiming timing = instant();
        // A small wait per letter keeps the typing a sequence of steps on the event loop while the
        // test stays quick.
        timing.letter = 2ms;
        landing.setHeadlineTiming(timing);
        QStringList typed;
        // Connected before show(), because the first letter is typed during show() itself and
        // would otherwise be missed.
        connect(landing.headline(), &TypedHeadline::typedChanged, this,
            [&] { typed.append(landing.headline()->typed()); });
        QVERIFY(landing.headline()->typed().isEmpty());
        landing.show();
        QTRY_VERIFY(landing.isRevealed());
        // One signal per letter is expected: the count equals the headline's length, starting with
        // "Y" and ending with the whole text. A letter skipped or announced twice would break the
        // count.
        QCOMPARE(typed.size(), Landing::kHeadline.size());
        QCOMPARE(typed.first(), QStringLiteral("Y"));
        QCOMPARE(typed.last(), Landing::kHeadline);
        QVERIFY(landing.headline()->isFinished());
        QCOMPARE(landing.mode(), LandingMode::Closed);
    }

    // Real time: 43 waits of 62 to 88 milliseconds, then 420 more.
    void typingTakesItsTime()
    {
        OfflineLanding offline;
        Landing& landing = offline.landing;
        QElapsedTimer clock;
        // Started before show(), so the measured time can only be longer than the typing and the
        // lower bound holds.
        clock.start();
        landing.show();
        // The upper bound below is above five seconds, so the macro's usual timeout could end the
        // wait too early. With ten seconds, a slow run fails on the bound, which prints the
        // measured time.
        QTRY_VERIFY_WITH_TIMEOUT(landing.headline()->isFinished(), 10000);
        const qint64 elapsed = clock.elapsed();
        // The shortest run is 43 * 62 + 420 = 3086 milliseconds. The longest is 43 * 88 + 420 =
        // 4204, and 1500 more are allowed for a loaded machine, which gives 5704.
        QVERIFY2(elapsed >= 43 * 62 + 420, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed <= 43 * 88 + 420 + 1500, qPrintable(QString::number(elapsed)));
        QVERIFY(!landing.isRevealed()); // the fade has 0.6 seconds to go
        QTRY_VERIFY(landing.isRevealed());
    }

    // While the word is being typed, the part already there is gold if it ends the text. Once the
    // word is complete it stays gold wherever it stands.
    void goldWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gold"); // the gold part, empty for none

        QTest::newRow("nothing of it yet") << "You've been your own "
                                           << "";
        // The text before the word is 21 characters long, so the range expected here starts at 21
        // and has length 3.
        QTest::newRow("its first letters") << "You've been your own ass"
                                           << "ass";
        QTest::newRow("one letter") << "You've been your own a"
                                    << "a";
        QTest::newRow("complete") << "You've been your own assistant"
                                  << "assistant";
        QTest::newRow("complete, typing goes on") << "You've been your own assistant long"
                                                  << "assistant";
        QTest::newRow("the first whole word only") << "assistant assistant"
                                                   << "assistant";
        // The text does end in "as", a prefix of the word, but "as" is first found at index 0 and
        // not at the end, and the expected answer is no gold at all.
        QTest::newRow("a prefix whose first occurrence is earlier") << "as we say, as"
                                                                    << "";
        // The "a" at the start is a prefix of the word, but it does not end the text and so does
        // not count.
        QTest::newRow("no prefix ends the text") << "a cat"
                                                 << "";
    }

    void goldWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, gold);
        // The pair holds a start and a length, not a start and an end, which is why it can be
        // passed straight to mid().
        const auto range = TypedHeadline::goldRange(text, Landing::kGoldWord);
        QCOMPARE(range ? text.mid(range->first, range->second) : QString(), gold);
        // A part of the word is gold only at the very end of the text: for "You've been your own
        // ass" the range gives 21 + 3 = 24, the text's length. The complete word is exempt, since
        // typing may have gone on after it.
        if (range && gold != QLatin1String("assistant"))
            QCOMPARE(range->first + range->second, text.size());
        // A one-letter word has no shorter prefix to show.
        QCOMPARE(TypedHeadline::goldRange(QStringLiteral("xa"), QStringLiteral("ab")),
            std::optional(std::pair<qsizetype, qsizetype>(1, 1)));
        // Here the single letter is already the complete word, found at index 1.
        QCOMPARE(TypedHeadline::goldRange(QStringLiteral("xb"), QStringLiteral("b")),
            std::optional(std::pair<qsizetype, qsizetype>(1, 1)));
        QCOMPARE(TypedHeadline::goldRange(QStringLiteral("x"), QStringLiteral("b")), std::nullopt);
    }

    // Hiding the screen completes the headline within the call, and showing it again does not
    // start the typing over.
    void takenAwayWhileTypingFinishesAtOnce()
    {
        OfflineLanding offline;
        Landing& landing = offline.landing;
        // With a second per letter and no jitter, the second letter cannot be due while the next
        // few lines run, so exactly "Y" is expected after show().
        HeadlineTiming slow;
        slow.letter = 1s;
        slow.jitter = [] { return 0; };
        landing.setHeadlineTiming(slow);
        landing.show();
        QCOMPARE(landing.headline()->typed(), QStringLiteral("Y"));
        QVERIFY(landing.headline()->caretOn());
        // No event loop runs between this call and the checks, so the full text has to be set by
        // the hide itself and not by a timer.
        landing.hide();
        QCOMPARE(landing.headline()->typed(), Landing::kHeadline);
        QVERIFY(landing.headline()->isFinished());
        landing.show();
        QCOMPARE(landing.headline()->typed(), Landing::kHeadline);
    }

    // The lines and doors under the headline are made once the first frame is
    // painted, while the headline types, and their coming leaves every pixel
    // of the screen where it was.
    void theRestIsMadeAfterTheFirstFrameWithoutChangingIt()
    {
        OfflineLanding offline;
        Landing& landing = offline.landing;
        HeadlineTiming slow;
        // An hour per letter and per blink keeps the headline and its caret still, so a difference
        // between the two pictures can only come from the parts added later.
        slow.letter = 1h;
        slow.caretBlink = 1h;
        slow.jitter = [] { return 0; };
        landing.setHeadlineTiming(slow);
        landing.resize(800, 600);
        landing.show();
        // Gives null while no child has that name, so the same lookup shows both that a door is
        // missing and that it has been made.
        auto door = [&](const char* name) { return landing.findChild<QWidget*>(QLatin1String(name)); };
        QVERIFY(!door("getStartedDoor"));
        // Taken before the wait below lets the event loop run, since the doors are made during
        // that wait. Any later and the picture would no longer show the screen without them.
        const QImage firstFrame = landing.grab().toImage();
        QTRY_VERIFY(door("getStartedDoor") && door("logInDoor"));
        // The doors already count as visible although the screen is not revealed. Together with
        // the equal pictures this means they take their place without yet painting anything that
        // can be seen.
        QVERIFY(door("getStartedDoor")->isVisibleTo(&landing) && door("logInDoor")->isVisibleTo(&landing));
        QCOMPARE(landing.headline()->typed(), QStringLiteral("Y"));
        QVERIFY(!landing.isRevealed());
        QCOMPARE(landing.grab().toImage(), firstFrame);
    }

    // Until a way in is chosen the screen has no form: its fields and
    // pictures are made on the first choice, and then shown at once.
    void theFormIsMadeWhenAWayInIsChosen()
    {
        Fixture f;
        QVERIFY(!f.landing->findChild<QLineEdit*>());
        QVERIFY(!f.landing->findChild<QWidget*>(QStringLiteral("appleDoor")));
        f.click(f.door("logInDoor"));
        // Checked without waiting: the form has to be built and shown within the click.
        QVERIFY(
            f.shows(f.door("appleDoor")) && f.shows(f.door("googleDoor")) && f.shows(f.door("emailDoor")));
    }

    // Follows one screen from the two opening doors through sign-up to sign-in. The same doors and
    // labels are reused, and only their words and visibility change with the mode.
    void theModesWordTheForm()
    {
        Fixture f;
        QVERIFY(f.shows(f.door("getStartedDoor")) && f.shows(f.door("logInDoor")));
        QVERIFY(!f.shows(f.door("appleDoor")));

        f.click(f.door("getStartedDoor"));
        QCOMPARE(f.landing->mode(), LandingMode::SignUp);
        QVERIFY(!f.shows(f.door("getStartedDoor")));
        QCOMPARE(f.door("appleDoor")->text(), QStringLiteral("Sign up with Apple"));
        QCOMPARE(f.door("googleDoor")->text(), QStringLiteral("Sign up with Google"));
        QCOMPARE(f.door("emailDoor")->text(), QStringLiteral("Sign up with email"));
        QCOMPARE(f.find<GoldLink>("modeSwitch")->text(), QStringLiteral("I already have an account"));
        QCOMPARE(f.find<QLabel>("formTitle")->text(), QStringLiteral("Create your account"));
        // The subtitle belongs to signing in only, as the later check after the switch shows.
        QVERIFY(!f.shows(f.find<QLabel>("formSubtitle")));
        QVERIFY(!f.shows(f.emailField()));

        // Opening the email part replaces the email door with the two fields and the submit door.
        f.click(f.door("emailDoor"));
        QVERIFY(f.shows(f.emailField()) && f.shows(f.passwordField()) && f.shows(f.door("submitDoor")));
        QVERIFY(!f.shows(f.door("emailDoor")));
        QCOMPARE(f.door("submitDoor")->text(), QStringLiteral("Create account"));

        // One link serves both directions: its text names the other mode, and a click goes there.
        f.click(f.find<GoldLink>("modeSwitch"));
        QCOMPARE(f.landing->mode(), LandingMode::SignIn);
        QCOMPARE(f.door("appleDoor")->text(), QStringLiteral("Sign in with Apple"));
        QCOMPARE(f.door("googleDoor")->text(), QStringLiteral("Continue with Google"));
        QCOMPARE(f.door("submitDoor")->text(), QStringLiteral("Log in"));
        QCOMPARE(f.find<GoldLink>("modeSwitch")->text(), QStringLiteral("I'm new here"));
        QCOMPARE(f.find<QLabel>("formTitle")->text(), QStringLiteral("Welcome back"));
        QCOMPARE(f.find<QLabel>("formSubtitle")->text(), QStringLiteral("Sign in the way you signed up."));
        QVERIFY(f.shows(f.find<QLabel>("formSubtitle")));
        // The email form stays open across switches.
        QVERIFY(f.shows(f.emailField()));
    }

    // In the smallest window the screen scrolls to the submit door when the
    // email part opens and when the checklist pushes it down: the screen has
    // no scroll bar that would say the door is below.
    void theSubmitDoorStaysInViewInTheSmallestWindow_data()
    {
        QTest::addColumn<LandingMode>("mode");
        QTest::newRow("sign-up") << LandingMode::SignUp;
        QTest::newRow("log in") << LandingMode::SignIn;
    }
    void theSubmitDoorStaysInViewInTheSmallestWindow()
    {
        QFETCH(LandingMode, mode);
        Fixture f;
        f.landing->resize(880, 620);
        auto* scroll = f.landing->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // The door's rectangle is translated into the viewport's coordinates and must lie wholly
        // inside, so a door cut off at the edge counts as out of view.
        const auto inView = [&] {
            Door* door = f.door("submitDoor");
            const QRect shown(door->mapTo(scroll->viewport(), QPoint()), door->size());
            return f.shows(door) && scroll->viewport()->rect().contains(shown);
        };
        // Once laid out: a door not yet placed would read as in view.
        constexpr int kSettleMs = 200;
        f.openForm(mode);
        QTest::qWait(kSettleMs);
        QVERIFY(inView());
        // In sign-up the first letter brings up the checklist, which pushes the door down. In
        // sign-in no checklist comes and the door should simply stay where it was.
        QTest::keyClicks(f.passwordField(), QStringLiteral("a"));
        QTest::qWait(kSettleMs);
        QVERIFY(inView());
        // Scrolling down to the door must not push the field being typed in out of the top of the
        // window.
        QVERIFY(scroll->viewport()->rect().contains(
            QRect(f.passwordField()->mapTo(scroll->viewport(), QPoint()), f.passwordField()->size())));
    }

    // An email is ready once it contains an "@". A password needs one character to sign in, but
    // has to meet the rules to sign up.
    void readiness_data()
    {
        QTest::addColumn<LandingMode>("mode");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ready");

        QTest::newRow("signing in, any password") << LandingMode::SignIn << "a@b"
                                                  << "x" << true;
        QTest::newRow("signing up, a weak password") << LandingMode::SignUp << "a@b"
                                                     << "x" << false;
        QTest::newRow("signing up, a good password") << LandingMode::SignUp << "a@b"
                                                     << "Secret-pass-1" << true;
        QTest::newRow("no @") << LandingMode::SignIn << "ab.example"
                              << "Secret-pass-1" << false;
        QTest::newRow("no password") << LandingMode::SignIn << "a@b"
                                     << "" << false;
        // Nothing is trimmed before the check: " @ " contains an "@" and a single space is a
        // password that is not empty.
        QTest::newRow("spaces count as typed") << LandingMode::SignIn << " @ "
                                               << " " << true;
    }

    void readiness()
    {
        QFETCH(LandingMode, mode);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, ready);
        Fixture f;
        f.openForm(mode);
        f.type(f.emailField(), email);
        f.type(f.passwordField(), password);
        QCOMPARE(f.landing->isReady(), ready);
        QCOMPARE(f.door("submitDoor")->isEnabled(), ready);
        // Clicked in the rows that are not ready too, to show that a disabled door sends nothing.
        f.click(f.door("submitDoor"));
        // Adds up both kinds of request, because the mode of the row decides which of them is
        // sent.
        const auto sent = [&] {
            return f.requestsTo(kAccounts + QStringLiteral("signInWithPassword"))
                + f.requestsTo(kAccounts + QStringLiteral("signUp"));
        };
        // A comparison with 0 would succeed at once, before a wrongly sent request could arrive,
        // so some time has to pass first.
        if (!ready)
            QTest::qWait(50);
        // The request follows an event loop turn or more on a loaded machine.
        QTRY_COMPARE_WITH_TIMEOUT(sent(), ready ? 1 : 0, 10000);
        // Lets a running request finish before the fixture is destroyed at the end of the row.
        QTRY_VERIFY_WITH_TIMEOUT(!f.session.busy(), 10000);
    }

    void theChecklistFollowsThePassword()
    {
        Fixture f;
        f.openForm(LandingMode::SignUp);
        // The checklist is present from the start but hidden until the password has a character,
        // and it is hidden again when the field is emptied or the mode changes to sign-in.
        auto* rules = f.find<PasswordRules>("passwordRules");
        QVERIFY(!f.shows(rules));
        QTest::keyClicks(f.passwordField(), QStringLiteral("a"));
        QVERIFY(f.shows(rules));
        // The letter "a" alone meets just the rule at index 2. The comparison also fixes the order
        // of the five rules.
        QCOMPARE((QList<bool> {
                     rules->isMet(0), rules->isMet(1), rules->isMet(2), rules->isMet(3), rules->isMet(4) }),
            (QList<bool> { false, false, true, false, false }));
        QTest::keyClick(f.passwordField(), Qt::Key_Backspace);
        QVERIFY(!f.shows(rules));
        QTest::keyClicks(f.passwordField(), QStringLiteral("Secret-pass-1"));
        QVERIFY(f.shows(rules));
        // The password is still in the field, so it is the change of mode that hides the list
        // here.
        f.click(f.find<GoldLink>("modeSwitch"));
        QVERIFY(!f.shows(rules));
    }

    // Return in a field presses the submit door, as a form's default button
    // is pressed on this desktop; a disabled door ignores it.
    void returnPressesTheSubmitDoor_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("field");
        // The key travels as an int and is turned back into a Qt::Key where it is pressed.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("sent");

        QTest::newRow("Return in the password") << "taken@example.com"
                                                << "passwordField" << int(Qt::Key_Return) << 1;
        QTest::newRow("Enter in the password") << "taken@example.com"
                                               << "passwordField" << int(Qt::Key_Enter) << 1;
        QTest::newRow("Return in the email") << "taken@example.com"
                                             << "emailField" << int(Qt::Key_Return) << 1;
        // Without an "@" the form is not ready, so the door is disabled and Return must send
        // nothing.
        QTest::newRow("not ready") << "taken.example.com"
                                   << "passwordField" << int(Qt::Key_Return) << 0;
    }

    void returnPressesTheSubmitDoor()
    {
        QFETCH(QString, email);
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(int, sent);
        Fixture f;
        f.openForm(LandingMode::SignIn);
        f.type(f.emailField(), email);
        // This is the wrong password for the account, so the request fails and the form is still
        // there for the final count.
        f.type(f.passwordField(), QStringLiteral("Secret-pass-2"));
        auto* typing = f.find<SignInField>(qPrintable(field));
        QTest::keyClick(typing, Qt::Key(key));
        // A second Return while the first request runs finds the door busy.
        QTest::keyClick(typing, Qt::Key(key));
        if (sent == 0)
            QTest::qWait(50);
        QTRY_COMPARE_WITH_TIMEOUT(
            f.requestsTo(kAccounts + QStringLiteral("signInWithPassword")), sent, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.session.busy(), 10000);
        // Counted once more after the session is idle and a little time has passed, since a second
        // request started by the second key press could arrive late.
        QTest::qWait(50);
        QCOMPARE(f.requestsTo(kAccounts + QStringLiteral("signInWithPassword")), sent);
    }

    void emailSignIn_data()
    {
        QTest::addColumn<LandingMode>("mode");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("problem"); // empty when the sign-in succeeds

        QTest::newRow("a new account") << LandingMode::SignUp << "new@example.com"
                                       << "Secret-pass-1"
                                       << "";
        QTest::newRow("an existing account") << LandingMode::SignIn << "taken@example.com"
                                             << "Secret-pass-1"
                                             << "";
        QTest::newRow("a wrong password") << LandingMode::SignIn << "taken@example.com"
                                          << "Secret-pass-2"
                                          << "That email and password don't match an account.";
        QTest::newRow("an account that exists")
            << LandingMode::SignUp << "taken@example.com"
            << "Secret-pass-1"
            << "That email already has a Wexa account \u2014 log in instead.";
        // The address contains an "@", so the door is enabled and the text is sent with its
        // leading space. The refusal then comes from the service and is shown as a message.
        QTest::newRow("an email taken as typed") << LandingMode::SignIn << " taken@example.com"
                                                 << "Secret-pass-1"
                                                 << "That doesn't look like an email address.";
    }

    void emailSignIn()
    {
        QFETCH(LandingMode, mode);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, problem);
        Fixture f;
        f.openForm(mode);
        f.type(f.emailField(), email);
        f.type(f.passwordField(), password);
        f.click(f.door("submitDoor"));
        if (problem.isEmpty()) {
            QTRY_COMPARE(f.registrations.size(), 1);
            // A registration is recorded as the email, a bar and the name, so the part before the
            // first bar is compared.
            QCOMPARE(f.registrations.first().section(QLatin1Char('|'), 0, 0), email);
            QCOMPARE(f.session.email(), std::optional(email));
            QVERIFY(!f.shows(f.problem()));
            return;
        }
        QTRY_VERIFY(f.shows(f.problem()));
        QCOMPARE(f.problem()->text(), problem);
        // The problem is already on the screen, and this pause gives a registration that should
        // not follow the time to show itself.
        QTest::qWait(50);
        QVERIFY(f.registrations.isEmpty());
        QCOMPARE(f.session.email(), std::nullopt);
        // After a refusal the person can try again without touching the fields.
        QVERIFY(f.door("submitDoor")->isEnabled());
    }

    void theSubmitDoorSpinsWhileBusy()
    {
        Fixture f;
        FakeReply slow = FakeReply::json(
            400, QJsonObject { { "error", QJsonObject { { "message", "INVALID_PASSWORD" } } } });
        // The delay leaves time to look at the busy state before the answer comes. The answer is a
        // refusal, so the form remains and can be seen going back to normal.
        slow.delay = 400ms;
        f.server.script("POST", kAccounts + QStringLiteral("signInWithPassword"), slow);
        f.openForm(LandingMode::SignIn);
        f.type(f.emailField(), QStringLiteral("taken@example.com"));
        f.type(f.passwordField(), QStringLiteral("x"));
        Door* submit = f.door("submitDoor");
        f.click(submit);
        // Read straight after the click, with no wait: the session is busy and the spinner is in
        // place before control returns to the event loop.
        QVERIFY(f.session.busy());
        QVERIFY(qobject_cast<GoldSpinner*>(submit->content()));
        QVERIFY(!submit->isEnabled());
        // The door is disabled by now, so this click must be lost. The count of one request at the
        // end shows that it was.
        f.click(submit);
        QTRY_VERIFY(!f.session.busy());
        // The door holds no content of its own once the request is over, so its text can show
        // again.
        QVERIFY(!submit->content());
        QVERIFY(submit->isEnabled());
        QCOMPARE(f.requestsTo(kAccounts + QStringLiteral("signInWithPassword")), 1);
    }

    void switchingClearsTheProblemAndKeepsTheFields()
    {
        Fixture f;
        f.openForm(LandingMode::SignIn);
        f.type(f.emailField(), QStringLiteral("taken@example.com"));
        f.type(f.passwordField(), QStringLiteral("wrong"));
        f.click(f.door("submitDoor"));
        QTRY_VERIFY(f.shows(f.problem()));
        f.click(f.find<GoldLink>("modeSwitch"));
        QCOMPARE(f.landing->mode(), LandingMode::SignUp);
        QVERIFY(!f.shows(f.problem()));
        QCOMPARE(f.emailField()->text(), QStringLiteral("taken@example.com"));
        QCOMPARE(f.passwordField()->text(), QStringLiteral("wrong"));
        // The next failure shows again.
        f.type(f.passwordField(), QStringLiteral("Secret-pass-1"));
        // The switch has left the screen in sign-up, so this submits a new account for an address
        // that is taken and gets another message than before.
        f.click(f.door("submitDoor"));
        // The wait is for the new words, because the hidden label may still hold the earlier
        // message. Whether the label is shown is checked separately on the next line.
        QTRY_COMPARE(f.problem()->text(),
            QStringLiteral("That email already has a Wexa account \u2014 log in instead."));
        QVERIFY(f.shows(f.problem()));
    }

    void appleSignsInAdoptsTheNameThenRegisters()
    {
        Fixture f;
        f.providers.setAppleUser(
            QStringLiteral("ada@privaterelay.test"), QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        f.openForm(LandingMode::SignUp);
        f.click(f.door("appleDoor"));
        // The name has to reach the session before the registration runs. In the wrong order the
        // part after the bar would be empty, as it is for Google.
        QTRY_COMPARE(f.registrations, QStringList { QStringLiteral("ada@privaterelay.test|Ada Lovelace") });
        QCOMPARE(f.session.email(), std::optional(QStringLiteral("ada@privaterelay.test")));
        // The provider's token travels as a form-encoded string inside the JSON body, so it is
        // parsed a second time as a query. If no request was made, value(0) yields an empty one
        // and the comparisons fail.
        const QUrlQuery postBody(f.server.requestsTo(kAccounts + QStringLiteral("signInWithIdp"))
                                     .value(0)
                                     .json()
                                     .value("postBody")
                                     .toString());
        QCOMPARE(postBody.queryItemValue(QStringLiteral("providerId")), QStringLiteral("apple.com"));
        QVERIFY(postBody.hasQueryItem(QStringLiteral("nonce")));
    }

    void aCancelledAppleSignInChangesNothing()
    {
        Fixture f;
        *f.appleWeb->scriptedEnd = WebSignInEnd { std::nullopt, WebSignInEnd::Error::Cancelled };
        f.openForm(LandingMode::SignIn);
        f.type(f.emailField(), QStringLiteral("half@typed"));
        f.click(f.door("appleDoor"));
        // The run count shows that the web sign-in really took place, without which the checks for
        // no change would prove nothing.
        QTRY_COMPARE(*f.appleWeb->runs, 1);
        QTest::qWait(50);
        QVERIFY(!f.shows(f.problem()));
        QVERIFY(f.registrations.isEmpty());
        QCOMPARE(f.session.email(), std::nullopt);
        QCOMPARE(f.landing->mode(), LandingMode::SignIn);
        QCOMPARE(f.emailField()->text(), QStringLiteral("half@typed"));
        QCOMPARE(f.requestsTo(kAccounts + QStringLiteral("signInWithIdp")), 0);
        // The door works again.
        *f.appleWeb->scriptedEnd = std::nullopt;
        // With the scripted end cleared, the same door and the same flows carry a sign-in through
        // to registration.
        f.click(f.door("appleDoor"));
        QTRY_COMPARE(f.registrations.size(), 1);
    }

    void aRefusedProviderTokenShowsTheSessionsMessage()
    {
        Fixture f;
        // Apple's own step succeeds here and only the identity service refuses. That is why the
        // message appears in the form's problem label and not as a provider problem.
        f.server.script("POST", kAccounts + QStringLiteral("signInWithIdp"),
            FakeReply::json(
                400, QJsonObject { { "error", QJsonObject { { "message", "INVALID_IDP_RESPONSE" } } } }));
        f.openForm(LandingMode::SignIn);
        f.click(f.door("appleDoor"));
        QTRY_VERIFY(f.shows(f.problem()));
        QCOMPARE(f.problem()->text(), QStringLiteral("That didn't complete. Try again."));
        QTest::qWait(50);
        QVERIFY(f.registrations.isEmpty());
    }

    void googleSignsInWithoutANonceThenRegisters()
    {
        Fixture f;
        f.providers.setGoogleUser(QStringLiteral("grace@example.com"));
        f.openForm(LandingMode::SignIn);
        f.click(f.door("googleDoor"));
        // Nothing follows the bar, because the Google sign-in brings no name to register.
        QTRY_COMPARE(f.registrations, QStringList { QStringLiteral("grace@example.com|") });
        QCOMPARE(f.browser.opened.size(), 1);
        QCOMPARE(f.browser.opened.first().adjusted(QUrl::RemoveQuery),
            f.server.url(FakeProviderService::kGoogleAuthorizePath));
        const QUrlQuery postBody(f.server.requestsTo(kAccounts + QStringLiteral("signInWithIdp"))
                                     .value(0)
                                     .json()
                                     .value("postBody")
                                     .toString());
        QCOMPARE(postBody.queryItemValue(QStringLiteral("providerId")), QStringLiteral("google.com"));
        // Apple's sign-in sends a nonce with its token and Google's does not, so an empty nonce
        // item would be wrong here as well.
        QVERIFY(!postBody.hasQueryItem(QStringLiteral("nonce")));
    }

    void aFailedGoogleExchangeSaysSoAndSignsNobodyIn()
    {
        Fixture f;
        f.server.script("POST", FakeProviderService::kGoogleTokenPath,
            FakeReply::json(400, QJsonObject { { "error", "invalid_grant" } }));
        f.openForm(LandingMode::SignIn);
        f.click(f.door("googleDoor"));
        QTRY_COMPARE(f.requestsTo(FakeProviderService::kGoogleTokenPath), 1);
        QTRY_COMPARE(
            f.landing->providerProblem(), QStringLiteral("Google didn't complete that sign-in. Try again."));
        // A failure in the provider's step has its own place on the screen. The form's label is
        // kept for what the session reports, and the session was never asked.
        QVERIFY(!f.shows(f.problem()));
        QVERIFY(f.registrations.isEmpty());
        QCOMPARE(f.requestsTo(kAccounts + QStringLiteral("signInWithIdp")), 0);
        QCOMPARE(f.session.email(), std::nullopt);
    }

    // No browser could be opened: the screen says so and offers the address,
    // which the person opens in another browser while the sign-in waits.
    void withoutABrowserTheGoogleAddressIsOffered()
    {
        Fixture f;
        f.providers.setGoogleUser(QStringLiteral("grace@example.com"));
        // The opener neither visits the page nor reports success, which is how a desktop without a
        // browser looks to the sign-in.
        f.browser.browsing = false;
        f.browser.accepts = false;
        f.openForm(LandingMode::SignIn);
        f.click(f.door("googleDoor"));
        QTRY_VERIFY(!f.landing->offeredAddress().isEmpty());
        QCOMPARE(f.browser.opened.size(), 1);
        // The offered address must be the very one that failed to open, since the waiting sign-in
        // answers to that request and no other.
        QCOMPARE(QUrl(f.landing->offeredAddress()), f.browser.opened.first());
        QVERIFY(f.landing->providerProblem().startsWith(QStringLiteral("Your browser didn't open.")));
        auto* field = f.find<QLineEdit>("signInAddress");
        QVERIFY(field->isReadOnly());
        QVERIFY(f.shows(field));
        f.click(f.find<QWidget>("copyAddress"));
        QCOMPARE(QGuiApplication::clipboard()->text(), f.landing->offeredAddress());

        test::TestBrowser elsewhere;
        // The sign-in is still waiting, so visiting the address from elsewhere completes it with
        // no further click on the screen. The task is kept in a variable while the visit runs.
        auto visiting = elsewhere.visit(QUrl(f.landing->offeredAddress()));
        QTRY_COMPARE(f.registrations, QStringList { QStringLiteral("grace@example.com|") });
        // Once the sign-in is over the address is of no more use, and the offer is withdrawn.
        QCOMPARE(f.landing->offeredAddress(), QString());
    }

    // A provider step that fails says why; a cancelled one says nothing.
    void providerFailuresAreNeverSilent_data()
    {
        QTest::addColumn<QString>("door");
        QTest::addColumn<int>("appleEnd"); // -1: Apple is not used
        QTest::addColumn<QString>("message");
        QTest::newRow("Apple's window could not open")
            << "appleDoor" << int(WebSignInEnd::Error::Failed)
            << AppleAuth::describe(AppleAuth::Failure::Unavailable);
        QTest::newRow("Apple's window closed") << "appleDoor" << int(WebSignInEnd::Error::Cancelled) << "";
        QTest::newRow("no browser, and nobody to show the address to")
            << "googleDoor" << -1 << "Google sign-in couldn't start. Try again, or use another way in.";
    }

    void providerFailuresAreNeverSilent()
    {
        QFETCH(QString, door);
        QFETCH(int, appleEnd);
        QFETCH(QString, message);
        Fixture f;
        // The rows for Apple script how its web sign-in ends, with the error carried as an int.
        // The row with -1 leaves Apple alone.
        if (appleEnd >= 0)
            *f.appleWeb->scriptedEnd = WebSignInEnd { std::nullopt, WebSignInEnd::Error(appleEnd) };
        // Nobody to show Google's address to and no browser: the sign-in cannot run.
        QObject::disconnect(&f.google, &GoogleAuth::pageNotOpened, nullptr, nullptr);
        // These two settings matter to the Google row only, as Apple's door does not use the
        // browser.
        f.browser.browsing = false;
        f.browser.accepts = false;
        f.openForm(LandingMode::SignIn);
        f.click(f.door(qPrintable(door)));
        // The text is empty before the click as well, so the comparison below would pass at once.
        // Waiting for the run and a little longer gives an unwanted message time to appear.
        if (message.isEmpty()) {
            QTRY_COMPARE(*f.appleWeb->runs, 1);
            QTest::qWait(50);
        }
        QTRY_COMPARE(f.landing->providerProblem(), message);
        QVERIFY(!f.shows(f.problem()));
        QCOMPARE(f.session.email(), std::nullopt);
    }

    // What one way in said goes as soon as the person starts another.
    void aProblemClearsWhenAnotherWayInStarts_data()
    {
        QTest::addColumn<QString>("first"); // the way in that failed
        QTest::addColumn<QString>("then");
        QTest::newRow("Apple, then the email door") << "apple"
                                                    << "email door";
        QTest::newRow("Apple, then typing in the email form") << "apple"
                                                              << "typing";
        QTest::newRow("Apple, then submitting the email form") << "apple"
                                                               << "submit";
        QTest::newRow("Apple, then Google") << "apple"
                                            << "google";
        QTest::newRow("email, then Apple") << "email"
                                           << "apple";
    }
    void aProblemClearsWhenAnotherWayInStarts()
    {
        QFETCH(QString, first);
        QFETCH(QString, then);
        Fixture f;
        f.providers.setGoogleUser(QStringLiteral("grace@example.com"));
        f.click(f.door("logInDoor"));
        // The email door is on the screen only while the email part is closed, so the row that
        // clicks it must leave that part unopened.
        if (then != QLatin1String("email door")) {
            f.click(f.door("emailDoor"));
            f.type(f.emailField(), QStringLiteral("taken@example.com"));
            f.type(f.passwordField(), QStringLiteral("wrong"));
        }
        // An end with neither an address nor an error counts as a failure and gives a message,
        // unlike a cancelled one, which would leave nothing to clear.
        if (first == QLatin1String("apple")) {
            *f.appleWeb->scriptedEnd = WebSignInEnd { std::nullopt, std::nullopt };
            f.click(f.door("appleDoor"));
            QTRY_COMPARE(f.landing->providerProblem(), QStringLiteral("Apple didn't complete that sign-in."));
        } else {
            // The wrong password gives the email way its problem. Apple is then set to end as
            // cancelled, so its own outcome cannot put a new message in place of the one that
            // should vanish.
            f.click(f.door("submitDoor"));
            QTRY_VERIFY(f.shows(f.problem()));
            *f.appleWeb->scriptedEnd = WebSignInEnd { std::nullopt, WebSignInEnd::Error::Cancelled };
        }

        // The remaining rows name their door by its first part: "google" becomes "googleDoor" and
        // "submit" becomes "submitDoor".
        if (then == QLatin1String("email door"))
            f.click(f.door("emailDoor"));
        else if (then == QLatin1String("typing"))
            QTest::keyClicks(f.passwordField(), QStringLiteral("x"));
        else
            f.click(f.door(qPrintable(then + QStringLiteral("Door"))));
        // Compared without waiting, because the old message has to go when the new way starts and
        // not when its answer arrives.
        QCOMPARE(f.landing->providerProblem(), QString());
        QVERIFY(!f.shows(f.problem()));
        // Waits for the sign-in to end, so that the fixture is not destroyed in the middle of it.
        if (then == QLatin1String("google"))
            QTRY_COMPARE(f.registrations.size(), 1);
        if (then == QLatin1String("submit")) // the email way's own answer shows
            QTRY_VERIFY(f.shows(f.problem()));
    }

    // The flows destroyed while a sign-in's request is out abort it, and
    // nothing of them runs afterwards: nobody is signed in or registered.
    // Apple's claim goes out after the web sign-in, a wait of its own.
    void destroyedFlowsAbortTheirRequest_data()
    {
        QTest::addColumn<bool>("apple");
        QTest::newRow("email") << false;
        QTest::newRow("apple") << true;
    }
    void destroyedFlowsAbortTheirRequest()
    {
        QFETCH(bool, apple);
        Fixture f;
        f.providers.setAppleUser(
            QStringLiteral("ada@privaterelay.test"), QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        // This is the request that will be out when the flows are destroyed: the claim for Apple,
        // the password check for email.
        const QString path
            = apple ? f.providers.appleClaimPath() : kAccounts + QStringLiteral("signInWithPassword");
        FakeReply slow = FakeReply::json(200, QJsonObject {});
        // Much longer than the test needs to reach the reset, so the reply cannot arrive first.
        slow.delay = 2s;
        f.server.script("POST", path, slow);
        int registered = 0;
        // These flows are separate from the fixture's own, so they can be destroyed alone while
        // the session, the providers and the server live on to be examined.
        auto flows
            = std::make_unique<SignInFlows>(f.session, f.apple, f.google, [&registered]() -> QCoro::Task<> {
                  ++registered;
                  // The co_return makes this lambda a coroutine, so that it yields the Task the
                  // flows expect.
                  co_return;
              });
        QObject watching;
        QList<QNetworkReply::NetworkError> ended;
        // The two requests use different network managers, Apple's claim the fixture's and the
        // email sign-in the session's, and the finished signal has to be watched on the right one.
        QNetworkAccessManager& network = apple ? f.network : f.session.network();
        connect(&network, &QNetworkAccessManager::finished, &watching,
            [&ended](QNetworkReply* reply) { ended.append(reply->error()); });
        if (apple)
            flows->signInWithApple();
        else
            flows->signInWithEmail(
                QStringLiteral("taken@example.com"), QStringLiteral("Secret-pass-1"), false);
        // The request must have reached the server and still be unanswered, otherwise the reset
        // below would have nothing to abort.
        QTRY_COMPARE(f.requestsTo(path), 1);
        QVERIFY(ended.isEmpty());

        flows.reset();
        // No event loop has run since the reset, so the abort has to happen inside the destructor.
        // Exactly one reply ends, and it ends as cancelled.
        QCOMPARE(ended, QList { QNetworkReply::OperationCanceledError });
        // Gives a coroutine that was wrongly left alive the time to resume, which the counter, the
        // session or a second request would then show.
        QTest::qWait(50);
        QCOMPARE(registered, 0);
        QCOMPARE(f.session.email(), std::nullopt);
        QCOMPARE(f.requestsTo(path), 1);
    }

    // Registration belongs to the flows and not to the screen, so it must finish even when signing
    // in has already caused the screen to be deleted.
    void registrationFollowsAfterTheScreenIsGone()
    {
        auto f = std::make_unique<Fixture>();
        QStringList* registrations = &f->registrations;
        f->openForm(LandingMode::SignIn);
        f->type(f->emailField(), QStringLiteral("taken@example.com"));
        f->type(f->passwordField(), QStringLiteral("Secret-pass-1"));
        // The window drops the screen as soon as someone is signed in.
        QObject::connect(&f->session, &Session::emailChanged, f->landing, &QObject::deleteLater);
        f->click(f->door("submitDoor"));
        QTRY_COMPARE(registrations->size(), 1);
        // The landing pointer turns null when the screen is deleted. Without this check the test
        // could pass with the screen still there.
        QVERIFY(!f->landing);
    }

    void legalLinksOpenTheSitesPages()
    {
        Fixture f;
        f.openForm(LandingMode::SignIn);
        auto* legal = f.find<QLabel>("legalLine");
        QVERIFY(f.shows(legal));
        QVERIFY(legal->text().contains(QStringLiteral("By continuing you agree to our")));
        // Captures what stands between the quotes of each href, so the addresses are taken from
        // the text that is shown.
        const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
        QStringList links;
        for (auto match = href.globalMatch(legal->text()); match.hasNext();)
            links.append(match.next().captured(1));
        // The order matters as well as the number: the terms come first and the privacy page
        // second.
        QCOMPARE(links.size(), 2);
        QVERIFY(links[0].endsWith(QStringLiteral("/terms")));
        QVERIFY(links[1].endsWith(QStringLiteral("/privacy")));
        // The label's signal is sent directly, which spares the test from finding the spot where
        // each link is drawn.
        for (const QString& link : links)
            Q_EMIT legal->linkActivated(link);
        QCOMPARE(f.browser.opened, (QList { QUrl(links[0]), QUrl(links[1]) }));
    }
};

// The screen is made of widgets and a test reads the clipboard, so a full application object is
// needed, which this macro creates.
QTEST_MAIN(TestLanding)
#include "test_landing.moc"
