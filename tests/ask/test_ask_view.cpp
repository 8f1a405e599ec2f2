#include "ask/ask_opening.h"
#include "ask/ask_view.h"
#include "ask/attachment_chip.h"
#include "ask/composer_edit.h"
#include "ask/conversation.h"
#include "ask/conversation_list.h"
#include "ask/example_typewriter.h"
#include "ask_doubles.h"
#include "fake_ask_service.h"
#include "manual_clock.h"
#include "signed_in_service.h"
#include "ui/chip.h"
#include "ui/door.h"
#include "ui/flow_chips.h"
#include "ui/gold_spinner.h"

#include <QCoroSignal>
#include <QTemporaryDir>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;
using namespace std::chrono_literals;

namespace {

// Serves both to script replies and to count what was sent, so the two cannot drift apart.
const QString kAsk = QStringLiteral("/api/ask");

// A shown Ask section against the stand-in, with a clock that stands still
// and a typewriter without jitter.
struct Section {
    // The view gets the addresses of members declared above it, so the Section must stay where it
    // was built. The zero jitter makes a typed character wait exactly 34 ms, which the timing
    // tests count on.
    explicit Section(test::SignedInService& service, FileChooser* chooser = nullptr)
        : view(service.session, opener, AskView::Options { &clock, [] { return 0; }, chooser })
    {
        // Showing the view matters beyond layout: isVisible() on a child such as an attachment
        // chip is true only while its window is shown.
        view.resize(900, 700);
        view.show();
    }

    // Replaces the whole draft in one step, without key events, and leaves the cursor at the
    // start.
    void type(const QString& text) { view.composer()->setPlainText(text); }
    // Runs the event loop until no answer is pending and gives false after 10 seconds. An idle
    // conversation satisfies it at once, so the question must already be under way when it is
    // called.
    bool waitIdle()
    {
        return QTest::qWaitFor([this] { return !view.conversation()->isThinking(); }, 10000);
    }
    // Asks with the Return key and waits for the answer.
    bool ask(const QString& text)
    {
        // The result says only that the wait ended. A failed answer gives true as well, so callers
        // check the last turn for the outcome.
        type(text);
        QTest::keyClick(view.composer(), Qt::Key_Return);
        return waitIdle();
    }
    // A reference into the live conversation, not a snapshot: it shows turns appended later, and a
    // reference to one turn should not be kept across another question.
    const QList<Turn>& turns() const { return view.conversation()->turns(); }
    QString draft() const { return view.composer()->draft(); }

    // Order matters. Members are built from top to bottom and destroyed in reverse, so the clock
    // and the opener exist before the view takes them and outlive it.
    test::ManualClock clock;
    test::RecordingOpener opener;
    AskView view;
};

// Keeps a question pending long enough for a test to act in between. The reply is taken by value,
// so the caller's own, such as a data row, stays as it was.
FakeReply delayed(FakeReply reply, std::chrono::milliseconds delay)
{
    reply.delay = delay;
    return reply;
}

// Holds every choice of files until the test releases it, like a dialog the
// user leaves open.
class HeldChooser final : public QObject, public FileChooser {
    Q_OBJECT

public:
    QCoro::Task<std::optional<QString>> choose(Request) override { co_return std::nullopt; }
    // Runs as far as the co_await inside the caller's own call, so waiting has already risen when
    // attach() returns. The rest runs after released is emitted, and a missing result becomes an
    // empty list.
    QCoro::Task<QList<QUrl>> chooseFiles(QString) override
    {
        ++waiting;
        const std::optional<QList<QUrl>> chosen = co_await qCoro(this, &HeldChooser::released);
        // Rises before the list is handed back, so it shows that the chooser resumed, not that the
        // caller has finished with the files.
        ++delivered;
        co_return chosen.value_or(QList<QUrl> {});
    }

    int waiting = 0;
    int delivered = 0;

Q_SIGNALS:
    void released(const QList<QUrl>& files);
};

} // namespace

// Qt Test runs the private slots as tests, and a slot with a matching _data function runs once per
// row. All share one signed-in service, so a test may not rely on requests or scripts left by
// another.
class TestAskView : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    // Built on the server inside m_service, so it is created after the service and released before
    // it.
    std::unique_ptr<FakeAskService> m_stand;

    FakeServer& server() { return m_service->server; }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the service and the views are built, so that code reading it during
        // construction already finds it.
        qputenv("WEXA_WEB", "https://app.wexa.test");
        m_service = std::make_unique<test::SignedInService>();
        m_stand = std::make_unique<FakeAskService>(m_service->server);
    }
    // Runs before each test and each data row, which is why the tests can count requests from
    // zero.
    void init() { m_service->reset(); }
    void cleanupTestCase()
    {
        m_stand.reset();
        m_service.reset();
    }

    // Asks eight questions and compares each request's history with the slice of turns that came
    // before it.
    void sendsTheLastTwelveTurnsAsHistory()
    {
        Section section(*m_service);
        server().script("POST", kAsk, test::answerReply(QStringLiteral("ok")));
        for (int question = 0; question < 8; ++question)
            QVERIFY(section.ask(QStringLiteral("Question %1").arg(question)));

        const QList<QJsonObject> asked = test::askedJson(server());
        QCOMPARE(asked.size(), 8);
        // Questions and answers alternate here, so question n sits at index 2n and its answer at
        // 2n + 1.
        QStringList all;
        for (const Turn& turn : section.turns())
            all.append(turn.text);
        for (int question = 0; question < 8; ++question) {
            // Question n has 2n turns before it, and the slice ends just short of the question
            // itself, which travels in its own field. For n = 7 that is 14 turns, so from = 14 -
            // 12 = 2 and the slice holds turns 2 to 13. For n = 3, from stays 0 and all six go.
            const int before = 2 * question;
            const int from = std::max(0, before - AskView::kHistory);
            QCOMPARE(test::historyTexts(asked.at(question)), all.mid(from, before - from));
            QCOMPARE(asked.at(question).value(QStringLiteral("question")).toString(),
                QStringLiteral("Question %1").arg(question));
            QVERIFY(!asked.at(question).contains(QStringLiteral("viewing")));
        }
        // The seventh goes with all twelve; the eighth leaves the first exchange out.
        QCOMPARE(test::historyTexts(asked.at(6)).size(), 12);
        // Two turns are dropped, a question with its answer, so the history still begins with a
        // user turn.
        QCOMPARE(test::historyTexts(asked.at(7)).first(), QStringLiteral("Question 1"));
        const QJsonObject first = asked.at(7).value(QStringLiteral("history")).toArray().first().toObject();
        QCOMPARE(first.value(QStringLiteral("role")).toString(), QStringLiteral("user"));
        QCOMPARE(section.turns().size(), 16);
    }

    // The rows cover where the text of a failed turn comes from: the reply's own error field, a
    // general sentence when that is absent, a separate sentence for 401, and the offline text when
    // no reply arrives.
    void aFailureBecomesAFailedTurnAndGivesTheQuestionBack_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("the service's message")
            << FakeReply::json(500, QJsonObject { { QStringLiteral("error"), QStringLiteral("Overloaded") } })
            << QStringLiteral("Overloaded");
        QTest::newRow("a refusal without a message") << FakeReply::json(
            500, QJsonObject {}) << QStringLiteral("Wexa couldn't finish that. Try again.");
        QTest::newRow("signed out") << FakeReply::json(401, QJsonObject {})
                                    << QStringLiteral("You've been signed out. Sign in again.");
        QTest::newRow("connection lost") << FakeReply::dropped() << ServiceFailure::offline().text();
    }
    void aFailureBecomesAFailedTurnAndGivesTheQuestionBack()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, text);
        Section section(*m_service);
        // The 200 ms leave room to see the thinking state and to type before the failure lands.
        server().script("POST", kAsk, delayed(reply, 200ms));
        // The blanks at both ends are there to be trimmed: the turn and the restored draft are
        // both compared with the bare question.
        section.type(QStringLiteral("  Where is my lease?  "));
        section.view.send();
        QVERIFY(section.view.conversation()->isThinking());
        // What is typed while the question is pending is replaced by it.
        section.type(QStringLiteral("typed meanwhile"));
        QVERIFY(section.waitIdle());
        QCOMPARE(section.turns().size(), 2);
        QCOMPARE(section.turns().at(0).text, QStringLiteral("Where is my lease?"));
        QCOMPARE(section.turns().at(1).role, QStringLiteral("assistant"));
        QCOMPARE(section.turns().at(1).text, text);
        QVERIFY(section.turns().at(1).failed);
        QCOMPARE(section.draft(), QStringLiteral("Where is my lease?"));
        QVERIFY(section.view.sendButton()->isEnabled());

        // The failed exchange is history like any other.
        server().script("POST", kAsk, test::answerReply(QStringLiteral("Found it.")));
        QVERIFY(section.ask(QStringLiteral("Try again")));
        // The history holds the first question and its failure text, the latter as an assistant
        // turn. The new question is not part of it.
        const QJsonArray history
            = test::askedJson(server()).last().value(QStringLiteral("history")).toArray();
        QCOMPARE(history.size(), 2);
        QCOMPARE(
            history.at(1).toObject().value(QStringLiteral("role")).toString(), QStringLiteral("assistant"));
        QCOMPARE(history.at(1).toObject().value(QStringLiteral("content")).toString(), text);
        QVERIFY(!section.turns().last().failed);
    }

    // The counterpart of the failure case: a successful answer leaves the draft alone, whereas a
    // failure overwrites it with the question.
    void anAnswerLeavesTextTypedMeanwhile()
    {
        Section section(*m_service);
        server().script("POST", kAsk, delayed(test::answerReply(QStringLiteral("Done.")), 200ms));
        section.type(QStringLiteral("First"));
        section.view.send();
        // Checked with no wait in between, so send() itself has to empty the composer before it
        // returns.
        QCOMPARE(section.draft(), QString());
        section.type(QStringLiteral("Second, half typed"));
        QVERIFY(section.waitIdle());
        QCOMPARE(section.draft(), QStringLiteral("Second, half typed"));
    }

    // An answer with no text still becomes an ordinary turn: a fixed sentence stands in for the
    // text, the link and file are kept, and it does not count as failed.
    void anEmptyAnswerSaysSoAndKeepsItsLinksAndFiles()
    {
        Section section(*m_service);
        const QJsonObject extra { { QStringLiteral("links"),
                                      QJsonArray {
                                          QJsonObject { { QStringLiteral("title"), QStringLiteral("Diary") },
                                              { QStringLiteral("path"), QStringLiteral("/diary") } } } },
            { QStringLiteral("files"),
                QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("f1") },
                    { QStringLiteral("name"), QStringLiteral("Lease.pdf") } } } } };
        server().script("POST", kAsk, test::answerReply(QString(), extra));
        QVERIFY(section.ask(QStringLiteral("Tidy my diary")));
        const Turn& answer = section.turns().last();
        QCOMPARE(answer.text, QStringLiteral("I finished, but I can't tell you what changed."));
        QCOMPARE(answer.links.size(), 1);
        QCOMPARE(answer.files.size(), 1);
        QCOMPARE(answer.files.first().name, QStringLiteral("Lease.pdf"));
        QVERIFY(!answer.failed);
    }

    void opensAWebPageBeforeTheAnswerAppears_data()
    {
        // Only the http and https rows open. A relative path is not completed into a web address,
        // and the last row's host contains a space, which QUrl rejects. In all rows the answer
        // text must still appear.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://wexa.test/diary") << true;
        QTest::newRow("http") << QStringLiteral("http://wexa.test/diary") << true;
        QTest::newRow("relative, not resolved") << QStringLiteral("/diary") << false;
        QTest::newRow("a local file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("a script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("does not parse") << QStringLiteral("https://wexa test") << false;
    }
    void opensAWebPageBeforeTheAnswerAppears()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        Section section(*m_service);
        test::RecordingOpener& opener = section.opener;
        server().script("POST", kAsk,
            test::answerReply(QStringLiteral("Opening it."),
                QJsonObject { { QStringLiteral("open"),
                    QJsonObject { { QStringLiteral("url"), url },
                        { QStringLiteral("label"), QStringLiteral("x") } } } }));
        // The final list of opened pages cannot show the order, so the number opened so far is
        // noted when the answer is appended. Index 0 is the question and index 1 the answer; a
        // recorded 1 means the page was opened first.
        QList<int> openedWhenAnswered;
        connect(section.view.conversation(), &Conversation::turnAppended, this, [&](int index) {
            if (index == 1)
                openedWhenAnswered.append(int(opener.opened.size()));
        });
        QVERIFY(section.ask(QStringLiteral("Open my diary")));
        QCOMPARE(opener.opened, opens ? QList<QUrl> { QUrl(url) } : QList<QUrl> {});
        QCOMPARE(openedWhenAnswered, QList<int> { opens ? 1 : 0 });
        QCOMPARE(section.turns().last().text, QStringLiteral("Opening it."));
    }

    void returnAsksAndShiftReturnBreaksTheLine_data()
    {
        // The last column is the draft right after the key press: empty when the question was
        // sent, one line longer for Shift, and untouched for a blank draft.
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("draftAfter");
        QTest::newRow("Return") << QStringLiteral("Hello") << Qt::KeyboardModifiers() << true << QString();
        QTest::newRow("Ctrl+Return") << QStringLiteral("Hello") << Qt::KeyboardModifiers(Qt::ControlModifier)
                                     << true << QString();
        QTest::newRow("Alt+Return") << QStringLiteral("Hello") << Qt::KeyboardModifiers(Qt::AltModifier)
                                    << true << QString();
        QTest::newRow("Shift+Return") << QStringLiteral("Hello") << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                      << false << QStringLiteral("Hello\n");
        QTest::newRow("blank: nothing, no line break")
            << QStringLiteral(" \n  ") << Qt::KeyboardModifiers() << false << QStringLiteral(" \n  ");
    }
    void returnAsksAndShiftReturnBreaksTheLine()
    {
        QFETCH(QString, text);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, asks);
        QFETCH(QString, draftAfter);
        Section section(*m_service);
        section.type(text);
        // Setting the text leaves the cursor at the start, where Shift+Return would give "\nHello"
        // instead of "Hello\n".
        section.view.composer()->moveCursor(QTextCursor::End);
        // The button depends on the draft, not on the key: it is enabled in the Shift row too,
        // because "Hello" could be sent, and disabled only for the blank row.
        QCOMPARE(section.view.sendButton()->isEnabled(), asks || modifiers == Qt::ShiftModifier);
        QTest::keyClick(section.view.composer(), Qt::Key_Return, modifiers);
        QCOMPARE(section.draft(), draftAfter);
        // Returns at once in the rows that ask nothing, so the zero counts below are checked
        // without a delay.
        QVERIFY(section.waitIdle());
        QCOMPARE(test::askedJson(server()).size(), asks ? 1 : 0);
        QCOMPARE(section.turns().size(), asks ? 2 : 0);
    }

    // While an answer is pending, neither the button nor Return may start a second question, and
    // the text typed meanwhile has to survive the attempt.
    void oneQuestionAtATime()
    {
        Section section(*m_service);
        server().script("POST", kAsk, delayed(test::answerReply(QStringLiteral("Done.")), 300ms));
        section.type(QStringLiteral("First"));
        QVERIFY(section.view.sendButton()->isEnabled());
        section.view.send();
        QVERIFY(!section.view.sendButton()->isEnabled());
        QVERIFY(qobject_cast<GoldSpinner*>(section.view.sendButton()->content()));
        QVERIFY(section.view.conversationList()->thinkingRow());

        section.type(QStringLiteral("Second"));
        QVERIFY(!section.view.sendButton()->isEnabled());
        QTest::keyClick(section.view.composer(), Qt::Key_Return);
        QCOMPARE(section.draft(), QStringLiteral("Second"));
        // Just the first question so far: its answer is still pending and the refused one left no
        // turn.
        QCOMPARE(section.turns().size(), 1);
        QVERIFY(section.waitIdle());
        // Counted after the answer, so a second question that had merely been queued would show up
        // here.
        QCOMPARE(test::askedJson(server()).size(), 1);
        QVERIFY(!section.view.sendButton()->content());
        // Enabled again because "Second" is still in the composer; with an empty draft the button
        // would stay off.
        QVERIFY(section.view.sendButton()->isEnabled());
        QVERIFY(!section.view.conversationList()->thinkingRow());
    }

    void aSuggestionAsksItsTextAndTheOpeningGoes()
    {
        Section section(*m_service);
        QVERIFY(section.view.opening());
        Chip* chip = section.view.opening()->chips()->chip(QStringLiteral("Add a new client"));
        QVERIFY(chip);
        QTest::mouseClick(chip, Qt::LeftButton);
        // Waits for the first turn before waiting for idle. If the click starts the question
        // through the event loop, waitIdle() alone could return before anything was asked.
        QVERIFY(QTest::qWaitFor([&] { return !section.turns().isEmpty(); }, 2000));
        QVERIFY(section.waitIdle());
        QCOMPARE(test::askedJson(server()).first().value(QStringLiteral("question")).toString(),
            QStringLiteral("Add a new client"));
        QVERIFY(!section.view.opening());
        QCOMPARE(section.view.conversationList()->count(), 2);
    }

    // Follows one example through its whole cycle. The first has 50 characters: 50 * 34 ms of
    // typing, 1800 ms of holding and 50 * 12 ms of erasing make 4100 ms until the next begins.
    void theTypewriterTypesHoldsAndErasesEachExample()
    {
        Section section(*m_service);
        ExampleTypewriter* typewriter = section.view.typewriter();
        const QString first = ExampleTypewriter::examples().at(0);
        QCOMPARE(first, QStringLiteral("Did I send the proof of address to KVMS last week?"));
        QVERIFY(section.view.showsExample());
        // The first character is there without any advance of the clock; the 34 ms pause comes
        // after a character, not before it.
        QCOMPARE(typewriter->typed(), QStringLiteral("D"));
        section.clock.advance(33ms);
        QCOMPARE(typewriter->typed(), QStringLiteral("D"));
        section.clock.advance(1ms);
        QCOMPARE(typewriter->typed(), QStringLiteral("Di"));
        // Two characters are typed, so 48 pauses bring the rest.
        section.clock.advance(34ms * (first.size() - 2));
        QCOMPARE(typewriter->typed(), first);
        // Held complete for 1.8 seconds after the last character's pause.
        section.clock.advance(34ms + 1799ms);
        QCOMPARE(typewriter->typed(), first);
        section.clock.advance(1ms);
        QCOMPARE(typewriter->typed(), first.chopped(1));
        section.clock.advance(12ms);
        QCOMPARE(typewriter->typed(), first.chopped(2));
        // Two characters are already gone, so 48 steps of 12 ms empty the line.
        section.clock.advance(12ms * (first.size() - 2));
        QCOMPARE(typewriter->typed(), QString());
        QCOMPARE(typewriter->exampleIndex(), 0);
        // After the last pause, straight on to the second example.
        section.clock.advance(12ms);
        QCOMPARE(typewriter->exampleIndex(), 1);
        QCOMPARE(typewriter->typed(), QStringLiteral("D"));
        section.clock.advance(34ms);
        QCOMPARE(typewriter->typed(), QStringLiteral("Dr"));
    }

    void afterTheEighthExampleComesTheFirst()
    {
        Section section(*m_service);
        ExampleTypewriter* typewriter = section.view.typewriter();
        for (int example = 0; example < 8; ++example) {
            const auto length = ExampleTypewriter::examples().at(example).size();
            // One whole cycle in a single step: a typing pause and an erasing pause per character
            // plus the hold. It ends exactly when the next example shows its first character.
            section.clock.advance(34ms * length + 1800ms + 12ms * length);
        }
        // The index counts on past the end instead of returning to 0, while the text shown is the
        // first example's again.
        QCOMPARE(typewriter->exampleIndex(), 8);
        QCOMPARE(typewriter->typed(), QStringLiteral("D"));
        section.clock.advance(34ms * 3);
        QCOMPARE(typewriter->typed(), QStringLiteral("Did "));
    }

    void eachCharacterWaitsBetween34And58Milliseconds()
    {
        // Each draw is added to the 34 ms base, so the three waits are 34, 58 and 41 ms. Once the
        // list is empty the draw is 0.
        QList<int> draws { 0, 24, 7 };
        test::ManualClock clock;
        ExampleTypewriter typewriter(
            clock, [] { return true; }, [&] { return draws.isEmpty() ? 0 : draws.takeFirst(); });
        typewriter.start();
        QCOMPARE(typewriter.typed().size(), 1);
        clock.advance(34ms);
        QCOMPARE(typewriter.typed().size(), 2);
        // The second wait is 34 + 24 = 58 ms, so after 57 ms nothing may have been typed; the next
        // millisecond brings the third character.
        clock.advance(57ms);
        QCOMPARE(typewriter.typed().size(), 2);
        clock.advance(1ms);
        QCOMPARE(typewriter.typed().size(), 3);
        clock.advance(41ms);
        QCOMPARE(typewriter.typed().size(), 4);
    }

    void focusTypingOrATurnHideTheExample()
    {
        Section section(*m_service);
        ExampleTypewriter* typewriter = section.view.typewriter();
        // One character at the start and five more make the six of "Did I ", with its trailing
        // space.
        section.clock.advance(34ms * 5);
        QCOMPARE(typewriter->typed(), QStringLiteral("Did I "));

        // Focus hides it at once; the typing stops at its next check.
        section.view.activateWindow();
        // Qt gives a widget the keyboard focus only in an active window, so without this wait the
        // setFocus() below might have no effect yet.
        QVERIFY(QTest::qWaitForWindowActive(&section.view));
        section.view.composer()->setFocus();
        QVERIFY(!section.view.showsExample());
        QVERIFY(!section.view.composer()->showsExample());
        section.clock.advance(34ms * 3);
        QCOMPARE(typewriter->typed(), QStringLiteral("Did I "));
        // After the hold the interrupted prompt stays (the editor still has
        // the focus), the next check clears it, and the next prompt is due.
        section.clock.advance(1800ms);
        QCOMPARE(typewriter->exampleIndex(), 1);
        QCOMPARE(typewriter->typed(), QString());
        section.view.composer()->clearFocus();
        QVERIFY(section.view.showsExample());
        // Typing resumes within 0.22 seconds, with the second example.
        int waited = 0;
        // Steps by 1 ms so that the first character is seen before a second can follow. If nothing
        // is typed the loop ends at 221, which the check after it rejects.
        while (typewriter->typed().isEmpty() && waited <= 220) {
            section.clock.advance(1ms);
            ++waited;
        }
        QVERIFY(waited <= 220);
        QCOMPARE(typewriter->typed(), QStringLiteral("D"));
        section.clock.advance(34ms);
        QCOMPARE(typewriter->typed(), QStringLiteral("Dr"));

        // One space is enough to stop it, though nothing can be asked.
        section.type(QStringLiteral(" "));
        QVERIFY(!section.view.showsExample());
        QVERIFY(!section.view.sendButton()->isEnabled());
        // Advances 6800 + 1800 + 220 = 8820 ms, far more than the interrupted example needs to be
        // cleared, and nothing new may be typed while the space is there.
        section.clock.advance(34ms * 200 + 1800ms + 220ms);
        QCOMPARE(typewriter->typed(), QString());
    }

    // Nine files are offered and six kept, four of those are removed by clicking their chips, and
    // the remaining two must reach the server in their original order.
    void attachedFilesGoWithTheNextQuestion()
    {
        test::RecordingChooser chooser;
        QTemporaryDir folder;
        QList<QUrl> files;
        for (int index = 0; index < 9; ++index) {
            const QString path = folder.filePath(
                index == 0 ? QStringLiteral("Lease.pdf") : QStringLiteral("note%1.txt").arg(index));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("bytes of %1").arg(index).toUtf8());
            files.append(QUrl::fromLocalFile(path));
        }
        Section section(*m_service, &chooser);
        // Two answers for two dialogs: the nine files, then an empty list, which is how a
        // cancelled dialog looks to the view.
        chooser.answers.enqueue(files);
        chooser.answers.enqueue({});
        section.view.attach();
        QVERIFY(QTest::qWaitFor([&] { return !section.view.attached().isEmpty(); }, 2000));
        QCOMPARE(section.view.attached(), files.first(6));
        QCOMPARE(chooser.prompts, QStringList { QStringLiteral("Give it to Wexa") });
        section.view.attach(); // cancelled
        // A cancelled choice changes nothing that could be waited for, so this gives the event
        // loop a moment in which a wrong change would show.
        QTest::qWait(20);
        QCOMPARE(section.view.attached().size(), 6);

        // Four go back off; the first and the last stay.
        for (int removed = 0; removed < 4; ++removed) {
            // The chips are looked up anew in each round, because a removal moves another file
            // into position 1. Taking that position four times turns files 0 to 5 into 0 and 5.
            // Hidden chips are passed over.
            auto chips = section.view.findChildren<AttachmentChip*>();
            AttachmentChip* second = nullptr;
            for (AttachmentChip* chip : chips) {
                if (chip->isVisible() && chip->file() == section.view.attached().at(1))
                    second = chip;
            }
            QVERIFY(second);
            QTest::mouseClick(second, Qt::LeftButton);
        }
        QCOMPARE(section.view.attached(), (QList<QUrl> { files.at(0), files.at(5) }));

        QVERIFY(section.ask(QStringLiteral("File these")));
        QVERIFY(section.view.attached().isEmpty());
        const QList<FakePart> received = m_stand->attachments();
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.at(0).fileName, std::optional<QByteArray>("Lease.pdf"));
        QCOMPARE(received.at(0).contentType, QByteArray("application/pdf"));
        QCOMPARE(received.at(0).data, QByteArray("bytes of 0"));
        QCOMPARE(received.at(1).fileName, std::optional<QByteArray>("note5.txt"));
        QCOMPARE(received.at(1).contentType, QByteArray("text/plain"));
        // With files attached the question goes as a form instead of JSON. Both files travel under
        // the same part name, after the question and the history.
        const FakeRequest request = server().requestsTo(kAsk).last();
        QStringList names;
        for (const FakePart& part : request.parts())
            names.append(QString::fromUtf8(part.name));
        QCOMPARE(names, (QStringList { "question", "history", "files", "files" }));
        QVERIFY(m_stand->screenshots().isEmpty());
        QVERIFY(section.turns().last().text.contains(QStringLiteral("Lease.pdf, note5.txt")));
    }

    void attachedFilesComeBackWhenTheQuestionFails()
    {
        test::RecordingChooser chooser;
        QTemporaryDir folder;
        const QString readable = folder.filePath(QStringLiteral("a.txt"));
        QFile file(readable);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a");
        // The file object stays in scope for the whole test, so it is closed here to put its byte
        // on disk before the view reads it.
        file.close();
        const QList<QUrl> chosen { QUrl::fromLocalFile(readable) };
        Section section(*m_service, &chooser);
        chooser.answers.enqueue(chosen);
        section.view.attach();
        QVERIFY(QTest::qWaitFor([&] { return !section.view.attached().isEmpty(); }, 2000));

        server().script("POST", kAsk, FakeReply::json(500, QJsonObject {}));
        QVERIFY(section.ask(QStringLiteral("Keep this")));
        // Without a screenshot the form is an ordinary question.
        QCOMPARE(section.turns().last().text, QStringLiteral("Wexa couldn't finish that. Try again."));
        QCOMPARE(section.view.attached(), chosen);
        QCOMPARE(section.draft(), QStringLiteral("Keep this"));

        // A file that cannot be read stops the question before it is sent.
        const QUrl missing = QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.pdf")));
        // A second choice adds to the files already attached, hence the wait for two.
        chooser.answers.enqueue({ missing });
        section.view.attach();
        QVERIFY(QTest::qWaitFor([&] { return section.view.attached().size() == 2; }, 2000));
        // The count is taken before asking and must not change: the unreadable file ends the
        // question locally with a failed turn, and ask() still returns true because the
        // conversation is idle again.
        const int sent = int(server().requestsTo(kAsk).size());
        QVERIFY(section.ask(QStringLiteral("Keep this")));
        QCOMPARE(server().requestsTo(kAsk).size(), sent);
        QCOMPARE(section.turns().last().text, QStringLiteral("Couldn't read gone.pdf."));
        QVERIFY(section.turns().last().failed);
        // Both files come back, the unreadable one included, so the user can remove it and ask
        // again.
        QCOMPARE(section.view.attached(), (QList<QUrl> { chosen.first(), missing }));
    }

    // The view goes while the file dialog is open: the files chosen after
    // reach nothing (ASan reports a use of the gone view).
    void filesChosenAfterTheViewIsGoneAreDropped()
    {
        // Declared before the section so that it outlives the view and can still emit.
        HeldChooser chooser;
        auto section = std::make_unique<Section>(*m_service, &chooser);
        section->view.attach();
        QCOMPARE(chooser.waiting, 1);
        // Destroys the view while its request for files is suspended in the chooser.
        section.reset();

        Q_EMIT chooser.released({ QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")) });
        // Shows that the suspended choice really resumed; without it the test would also pass if
        // the signal had reached nobody.
        QTRY_COMPARE(chooser.delivered, 1);
        // Lets the event loop run whatever the late delivery may have queued before the test ends.
        QTest::qWait(10);
    }
};

// Supplies main() with the application object the widgets need. The moc output is included below
// because the Q_OBJECT classes are declared in this source and not in a header.
QTEST_MAIN(TestAskView)
#include "test_ask_view.moc"
