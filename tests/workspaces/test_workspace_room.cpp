// The workspace room against the stand-in: turns streamed into the
// conversation and the document, the document's pace, the header's actions,
// the divider and the presentation.

#include "client/workspace_stream.h"
#include "core/unfinished_work.h"
#include "fake_workspaces_service.h"
#include "recording_document_view.h"
#include "recording_url_opener.h"
#include "signed_in_service.h"
#include "slow_token_exchange.h"
#include "ui/door.h"
#include "ui/ghost_button.h"
#include "ui/icon_button.h"
#include "ui/main_window_bindings.h"
#include "ui/selectable_text.h"
#include "ui/turn_view.h"
#include "workspaces/document_pacer.h"
#include "workspaces/document_side.h"
#include "workspaces/editor_pane.h"
#include "workspaces/markdown_editor.h"
#include "workspaces/presentation_window.h"
#include "workspaces/presentation_zoom.h"
#include "workspaces/room_conversation.h"
#include "workspaces/room_header.h"
#include "workspaces/room_split_area.h"
#include "workspaces/split_handle.h"
#include "workspaces/split_rule.h"
#include "workspaces/title_button.h"
#include "workspaces/workspace_room.h"

#include "client/wexa_mac_config.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QThread>
#include <QWindow>

#include <memory>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

// The message path below spells this id out again, and several tests write the PATCH path by hand,
// so changing it means changing all of them.
const QString kId = QStringLiteral("ws-1");
const QString kMessagePath = QStringLiteral("/api/workspaces/ws-1/message");
// In a streamed turn, the lines before this one are the reply and the lines after it are about the
// document.
const QString kMarker = QStringLiteral("@@@WEXA_DOCUMENT@@@");

// Builds a scripted reply that arrives line by line. Each line is a chunk of its own and ends with
// a newline, the last one too, though the replies and documents the tests expect have no trailing
// newline. With drop set, the connection breaks after the chunks, which the room has to treat as a
// failed turn.
fake::FakeReply streamed(const QStringList& lines, std::chrono::milliseconds pause = 0ms, bool drop = false)
{
    fake::FakeReply reply;
    reply.headers = { { "Content-Type", "text/plain; charset=utf-8" } };
    for (const QString& line : lines)
        reply.chunks.append(line.toUtf8() + '\n');
    reply.chunkDelay = pause;
    reply.drop = drop;
    return reply;
}

// Sends a whole left-button drag to the handle without moving the real pointer. Local positions
// are counted from where the handle stood at the press and are not recalculated if the handle
// moves under the drag; the global ones stay right throughout.
void drag(QWidget* handle, int dx)
{
    const QPointF start = handle->rect().center();
    const QPointF global = handle->mapToGlobal(start);
    QMouseEvent press(
        QEvent::MouseButtonPress, start, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    // Four moves rather than one jump, so the drag passes through its start distance and the
    // handle follows in between. A dx of 100 gives 25, 50, 75 and 100; dividing by 4.0 keeps the
    // fraction, so -150 starts at -37.5.
    for (int step = 1; step <= 4; ++step) {
        const QPointF offset(dx * step / 4.0, 0);
        QMouseEvent move(
            QEvent::MouseMove, start + offset, global + offset, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
    }
    // On a release the left button is the one that changed and no button is held any more, the
    // reverse of the moves above.
    QMouseEvent release(QEvent::MouseButtonRelease, start + QPointF(dx, 0), global + QPointF(dx, 0),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
}

} // namespace

class TestWorkspaceRoom : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    std::unique_ptr<fake::FakeWorkspacesService> m_standIn;
    // Holds back a token exchange on request: after slowNext() the next exchange stays held until
    // release(), which keeps a save under way for as long as a test needs.
    std::unique_ptr<test::SlowTokenExchange> m_slowTokens;
    // Shared by all rooms of the run; a room writes here what the user is viewing as soon as it is
    // open.
    MainWindowBindings m_bindings;
    // Init() does not clear what this has recorded, so a test that counts opened pages has to
    // empty it first.
    test::RecordingUrlOpener m_opener;
    // Document views in the order they were made: the room's own comes first, a presentation's
    // after it. They belong to their parent widgets, so these pointers turn null when a view is
    // destroyed.
    QList<QPointer<test::RecordingDocumentView>> m_views;
    // Whether a new view ends each render by itself or waits for finish(). It is read when the
    // view is made, so a test has to set it before open().
    bool m_instant = true;
    // Keeps a turn the room leaves running, as the section does.
    std::unique_ptr<QObject> m_turnKeeper;
    // Declared last so that it is destroyed first: the room is given references to the bindings,
    // the opener and the keeper above.
    std::unique_ptr<WorkspaceRoom> m_room;

    test::SignedInService& service() { return *m_service; }

    WorkspaceRoom& open(const QString& document, const QList<WorkspaceMessage>& messages = {})
    {
        m_standIn->add(kId, QStringLiteral("Kitchen"), document);
        m_room = std::make_unique<WorkspaceRoom>(
            service().session, WorkspaceFull { kId, QStringLiteral("Kitchen"), document, messages },
            m_bindings, m_opener,
            [this](QWidget* parent) {
                auto* view = new test::RecordingDocumentView(parent);
                view->setInstant(m_instant);
                m_views.append(view);
                return view;
            },
            *m_turnKeeper);
        // The divider and focus tests calculate with this width of 1006, so the two must change
        // together.
        m_room->resize(1006, 700);
        m_room->show();
        return *m_room;
    }

    // The room's own document view, the first one made; null while the document has been empty
    // from the start, or once the view is destroyed.
    test::RecordingDocumentView* paper() const
    {
        return m_views.isEmpty() ? nullptr : m_views.first().data();
    }

    // Replaces the draft and presses Return, as a user would. The room may refuse to send, and
    // then the text stays in the field. It returns while the turn is still running, so a spy on
    // turnEnded has to exist before this call.
    void say(WorkspaceRoom& room, const QString& text)
    {
        room.conversation()->field()->setText(text);
        QTest::keyClick(room.conversation()->field(), Qt::Key_Return);
    }

    // Texts of both sides in order. A reply that has not begun is an empty string here, although
    // its view shows an ellipsis.
    QStringList texts(WorkspaceRoom& room) const
    {
        QStringList shown;
        for (const Turn& turn : room.conversation()->turns())
            shown.append(turn.text);
        return shown;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<test::SignedInService>();
        m_standIn = std::make_unique<fake::FakeWorkspacesService>(service().server);
        m_slowTokens = std::make_unique<test::SlowTokenExchange>(service().server);
        m_standIn->setLinePause(0ms);
    }

    // Runs before each data row, not just before each test function, so scripts, requests and
    // stored documents of one row do not reach the next.
    void init()
    {
        service().reset();
        m_standIn->clear();
        m_views.clear();
        m_instant = true;
        m_turnKeeper = std::make_unique<QObject>();
    }

    // Runs after a failed test too, where a check may have returned with a token exchange still
    // held; releasing it lets the save behind it end. The room goes before the keeper it refers
    // to.
    void cleanup()
    {
        m_slowTokens->release();
        m_room.reset();
        m_turnKeeper.reset();
        // Requests the room left running (a rename, a save) end before the next test.
        QTest::qWait(200);
    }

    void cleanupTestCase()
    {
        m_standIn.reset();
        m_service.reset();
    }

    // With no marker, nothing after the marker, or UNCHANGED after it, the document stays as it
    // was. Other text after the marker replaces the whole document, unless it comes in sections.
    void aTurnStreamsTheReplyAndTheDocument_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("document");
        QTest::newRow("no marker") << "# Doc" << QStringList { "Hello", "", "there" } << "Hello\n\nthere"
                                   << "# Doc";
        QTest::newRow("marker and nothing") << "# Doc" << QStringList { "Hi", kMarker } << "Hi"
                                            << "# Doc";
        QTest::newRow("unchanged") << "# Doc" << QStringList { "Hi", kMarker, "UNCHANGED" } << "Hi"
                                   << "# Doc";
        QTest::newRow("whole document")
            << "# Doc" << QStringList { "Rewrote it.", kMarker, "# New", "", "Text" } << "Rewrote it."
            << "# New\n\nText";
        // Sections are matched by heading. Budget is in the base, so its old body 1,000 gives way
        // to 2,000 while the intro stays; Risks is not, so it is added at the end after a single
        // line feed.
        QTest::newRow("sections from the base")
            << "# Plan\n\nIntro\n\n## Budget\n1,000"
            << QStringList { "Updated.", kMarker, "@@@SECTION@@@", "## Budget", "2,000", "@@@SECTION@@@",
                   "## Risks", "- late" }
            << "Updated."
            << "# Plan\n\nIntro\n\n## Budget\n2,000\n## Risks\n- late";
        QTest::newRow("into an empty document")
            << "" << QStringList { "Started.", kMarker, "# First" } << "Started."
            << "# First";
    }

    // Follows one turn from the key press to its end, checking the room right after sending, once
    // the turn has ended, and then what the server received.
    void aTurnStreamsTheReplyAndTheDocument()
    {
        QFETCH(QString, base);
        QFETCH(QStringList, lines);
        QFETCH(QString, reply);
        QFETCH(QString, document);
        service().server.script("POST", kMessagePath, streamed(lines, 2ms));
        WorkspaceRoom& room = open(base);
        QSignalSpy ended(&room, &WorkspaceRoom::turnEnded);
        // The white space around the words is there to be trimmed: both the turn shown and the
        // message sent must read "Add the tiles".
        say(room, QStringLiteral("  Add the tiles \n"));
        // Checked before any stream can have been read: sending at once marks the room busy and
        // adds two turns, the user's and an empty one for the reply to grow in.
        QVERIFY(room.isStreaming());
        QVERIFY(!room.conversation()->sendButton()->isEnabled());
        QCOMPARE(texts(room), (QStringList { "Add the tiles", "" }));
        QVERIFY(ended.wait(10000));
        QCOMPARE(texts(room), (QStringList { "Add the tiles", reply }));
        QCOMPARE(room.document(), document);
        // An empty document would have no view to ask.
        if (!document.isEmpty()) {
            QVERIFY(paper());
            // The last text must have reached the view by the time the turn has ended; the pacer
            // may not leave it for later.
            QCOMPARE(paper()->lastStarted(), document);
        }
        QCOMPARE(service().server.requestsTo(kMessagePath).first().json().value("message").toString(),
            QStringLiteral("Add the tiles"));
        QCOMPARE(m_standIn->find(kId)->document, base); // a turn saves nothing
        QVERIFY(!room.isStreaming());
    }

    // The stream breaks after four lines, when part of the reply and part of the document have
    // already been taken.
    void aTurnThatFailsMidwayShowsOnlyTheError()
    {
        service().server.script("POST", kMessagePath,
            streamed({ "Here is the first part", kMarker, "# Half", "written" }, 5ms, true));
        WorkspaceRoom& room = open(QStringLiteral("# Base"));
        QSignalSpy ended(&room, &WorkspaceRoom::turnEnded);
        say(room, QStringLiteral("Go"));
        QVERIFY(ended.wait(10000));
        const QStringList shown = texts(room);
        // Still two turns: the error takes the place of the half-written reply instead of being
        // added below it.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.first(), QStringLiteral("Go"));
        // The wording of the error is left open here; it only must say something and must not
        // contain streamed text.
        QVERIFY(!shown.last().isEmpty());
        QVERIFY2(!shown.last().contains(QStringLiteral("first part")), qPrintable(shown.last()));
        // What came before the failure stays.
        QCOMPARE(room.document(), QStringLiteral("# Half\nwritten"));
        QVERIFY(room.conversation()->sendButton()->isEnabled() == false); // the draft is empty
        QVERIFY(!room.isStreaming());
    }

    // The service answers 500 before any stream starts, so the user sees a fixed sentence and
    // nothing of the reply's body, and the document is untouched.
    void aRefusedTurnSaysItCouldNotThink()
    {
        service().server.script(
            "POST", kMessagePath, fake::FakeReply::json(500, QJsonObject { { "error", "x" } }));
        WorkspaceRoom& room = open(QStringLiteral("# Base"));
        QSignalSpy ended(&room, &WorkspaceRoom::turnEnded);
        say(room, QStringLiteral("Go"));
        QVERIFY(ended.wait(10000));
        QCOMPARE(texts(room).last(), QStringLiteral("I couldn't reach my thinking just now — try again."));
        QCOMPARE(room.document(), QStringLiteral("# Base"));
    }

    // The view is made to hold its renders open, so the test decides when one ends and can count
    // what the room sends meanwhile.
    void documentUpdatesWaitForTheRenderUnderWay()
    {
        // Has to come before open(), because the view takes the setting when it is made.
        m_instant = false;
        QStringList lines { "Writing.", kMarker, "# Long" };
        for (int line = 0; line < 300; ++line)
            lines.append(QStringLiteral("Line %1 of the document.").arg(line));
        service().server.script("POST", kMessagePath, streamed(lines, 1ms));
        WorkspaceRoom& room = open(QStringLiteral("# Base"));
        // The render of the base document starts here and stays unfinished until finish() below,
        // so every later version of the document has to wait behind it.
        QCOMPARE(paper()->started.size(), 1); // the base document
        QSignalSpy ended(&room, &WorkspaceRoom::turnEnded);
        say(room, QStringLiteral("Write it"));
        // The document is taken as it grows, but while the first render runs
        // nothing more is sent to the view.
        QTRY_VERIFY_WITH_TIMEOUT(room.document().contains(QStringLiteral("# Long")), 30000);
        QCOMPARE(paper()->started.size(), 1);
        // A thread held up long enough has read the whole stream by now.
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);
        // Skipping three lines drops the reply, the marker and the heading; the heading is put
        // back with its line feed, giving what the stream carried after the marker. Running it
        // through the same apply() as the stream's rules gives the document the room should end
        // with.
        const QString last = WorkspaceStream::apply(
            QStringLiteral("# Base"), QStringLiteral("# Long\n") + lines.mid(3).join(QLatin1Char('\n')));
        QCOMPARE(room.document(), last);
        QCOMPARE(paper()->started.size(), 1);
        // When it finishes, the latest document is the next render.
        paper()->finish();
        // Finishing starts the next render within the same call, and only with the newest text:
        // the versions in between are never rendered.
        QCOMPARE(paper()->started.size(), 2);
        QCOMPARE(paper()->lastStarted(), last);
        // Nothing is waiting behind this second render, so the view falls idle, and the short wait
        // shows that no third render starts later.
        paper()->finish();
        QVERIFY(!paper()->rendering);
        QTest::qWait(50);
        QCOMPARE(paper()->started.size(), 2);
        // 301 lines of document came in, so fewer than 50 takes shows it was not taken line by
        // line.
        QVERIFY2(room.pacer().pulls() < 50, qPrintable(QString::number(room.pacer().pulls())));
    }

    // The document is taken at a pace set by what taking it costs: growth in
    // many small steps is not taken after each of them, and after a costly
    // take the next waits several times as long, so taking keeps to a bounded
    // share of the thread's time. Only upper bounds: a slow machine takes less.
    void theDocumentIsTakenAtAPaceItsCostSets_data()
    {
        QTest::addColumn<int>("costMs");
        QTest::newRow("cheap takes") << 0;
        QTest::newRow("takes of 5 ms") << 5;
    }

    // Drives the pacer alone, without a room: the first function stands for taking the document
    // and costs a chosen time, and the empty second one means the turn is never behind.
    void theDocumentIsTakenAtAPaceItsCostSets()
    {
        QFETCH(int, costMs);
        int pulls = 0;
        DocumentPacer pacer(
            [&] {
                ++pulls;
                // Blocks the thread as a real take would, so the pacer measures this as the cost.
                QThread::msleep(costMs);
                return false;
            },
            {});
        constexpr qint64 kGrowingMs = 300;
        QElapsedTimer growing;
        growing.start();
        int grows = 0;
        // Reports growth as fast as the loop can turn, far more often than takes are allowed. The
        // pacer's timers can fire only while events are processed, so that call has to stay in the
        // loop.
        while (growing.elapsed() < kGrowingMs) {
            pacer.grew();
            ++grows;
            QCoreApplication::processEvents();
        }
        const qint64 elapsed = growing.elapsed();
        // Whatever growth is still waiting is taken now, which leaves nothing pending.
        pacer.settle();
        QVERIFY(!pacer.isWaiting());
        // Each take but the first comes at least its wait after the one before.
        const double wait
            = std::max<double>(std::chrono::duration<double, std::milli>(DocumentPacer::kMinimumWait).count(),
                costMs * DocumentPacer::kWaitPerCost);
        // One full period is the cost plus the wait. The 2 allows for the first take, which has no
        // wait before it, and the one made by settle(). If a period came to 25 ms, 300 ms would
        // allow 2 + 12 = 14 takes.
        const int most = 2 + int(elapsed / (costMs + wait));
        QVERIFY2(pulls <= most,
            qPrintable(QStringLiteral("%1 takes for %2 steps in %3 ms").arg(pulls).arg(grows).arg(elapsed)));
        // Settling takes the document at most once, so a second take proves that some growth was
        // taken while the loop still ran.
        QVERIFY(pulls >= 2);
    }

    // While the turn has more of the stream than it has read, the document
    // taken would be out of date at once: it is taken when the turn caught up.
    void theDocumentWaitsWhileTheTurnCatchesUp()
    {
        int pulls = 0;
        bool behind = true;
        DocumentPacer pacer(
            [&] {
                ++pulls;
                return false;
            },
            [&] { return behind; });
        pacer.grew();
        // Long enough for a take to happen if being behind did not hold it back.
        QTest::qWait(30);
        QCOMPARE(pulls, 0);
        QVERIFY(pacer.isWaiting());
        behind = false;
        // Nothing tells the pacer that the turn has caught up, so it has to ask again by itself;
        // hence the polling.
        QTRY_COMPARE(pulls, 1);
        // The turn's end takes what waits, caught up or not.
        behind = true;
        pacer.grew();
        pacer.settle();
        QCOMPARE(pulls, 2);
    }

    // Covers the two reasons a draft stays unsent here: it holds no words, or another turn is
    // still running.
    void theComposerSendsOnlyWords()
    {
        // The slow lines keep the first turn open while the second message is tried.
        service().server.script("POST", kMessagePath, streamed({ "Slow", "reply" }, 300ms));
        WorkspaceRoom& room = open(QStringLiteral("# Base"));
        room.conversation()->field()->setText(QStringLiteral("  \t "));
        QVERIFY(!room.conversation()->sendButton()->isEnabled());
        QTest::keyClick(room.conversation()->field(), Qt::Key_Return);
        QCOMPARE(room.conversation()->turns().size(), 0);
        // A refused draft is left exactly as typed, not trimmed or cleared.
        QCOMPARE(room.conversation()->field()->text(), QStringLiteral("  \t "));
        // Other white space enables nothing that would then send nothing.
        room.conversation()->field()->setText(QStringLiteral(" \u00a0\u2003"));
        QVERIFY(!room.conversation()->sendButton()->isEnabled());

        say(room, QStringLiteral("First"));
        QVERIFY(room.isStreaming());
        // Return during a turn does nothing: the draft stays, and the two turns are still the
        // first message and its reply.
        say(room, QStringLiteral("Second"));
        QCOMPARE(room.conversation()->field()->text(), QStringLiteral("Second"));
        QVERIFY(!room.conversation()->sendButton()->isEnabled());
        QCOMPARE(room.conversation()->turns().size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!room.isStreaming(), 10000);
        QCOMPARE(service().server.requestsTo(kMessagePath).size(), 1);
        // The draft kept from before enables the button once the turn has ended, but it is not
        // sent by itself: one request was made in all.
        QVERIFY(room.conversation()->sendButton()->isEnabled());
    }

    // Stored messages may carry the role "wexa", which shows as the assistant's. An empty
    // assistant message is kept and shows an ellipsis, like a reply that has not begun.
    void storedMessagesShowByRole()
    {
        WorkspaceRoom& room
            = open(QString(), { { "wexa", "Hello" }, { "user", "Plan it" }, { "assistant", "" } });
        QCOMPARE(room.conversation()->turns().size(), 3);
        QCOMPARE(room.conversation()->turns().at(0).role, QStringLiteral("assistant"));
        QCOMPARE(room.conversation()->turns().at(1).role, QStringLiteral("user"));
        // The views may come later than the turns they show, so this waits for the last one before
        // asking about any.
        QTRY_VERIFY(room.conversation()->turnView(2));
        QVERIFY(!room.conversation()->turnView(0)->isUser());
        QVERIFY(room.conversation()->turnView(1)->isUser());
        QCOMPARE(room.conversation()->turnView(2)->shownText(), QStringLiteral("…"));
        // With messages to show, the invitation is hidden by way of the widget around it, so that
        // parent is the one to ask.
        QVERIFY(room.conversation()->invitation()->parentWidget()->isHidden());
    }

    // A streamed reply grows in the text view it started with, so what the
    // user selected in it meanwhile stays selected.
    void theReplyGrowsInOneTextView()
    {
        const QStringList lines { "First line", "second line", "third line", "fourth line", "fifth line" };
        service().server.script("POST", kMessagePath, streamed(lines, 100ms));
        WorkspaceRoom& room = open(QStringLiteral("# Base"));
        QSignalSpy ended(&room, &WorkspaceRoom::turnEnded);
        say(room, QStringLiteral("Go"));
        QTRY_VERIFY(room.conversation()->turnView(1));
        // Turns null if the text view is replaced, which is how the test would notice a reply that
        // does not grow in place.
        const QPointer<SelectableText> shown = room.conversation()->turnView(1)->textView();
        QCOMPARE(shown->text(), QStringLiteral("…"));
        // Gathers the different texts the view has shown, in order, to prove that the reply grew
        // in steps.
        QStringList seen;
        connect(shown, &QTextEdit::textChanged, shown, [&seen, &shown] {
            if (seen.isEmpty() || seen.last() != shown->text())
                seen.append(shown->text());
        });

        QTRY_VERIFY_WITH_TIMEOUT(shown && shown->text().startsWith(QStringLiteral("First line")), 5000);
        // The selection below must be made while the reply is still growing; with 100 ms between
        // lines there is time left for it.
        QVERIFY(ended.count() == 0);
        QTextCursor first(shown->document());
        // A new cursor stands at 0 and keeps its anchor there, so moving to 5 selects the word
        // "First".
        first.setPosition(5, QTextCursor::KeepAnchor);
        shown->setTextCursor(first);
        QVERIFY(ended.wait(10000));

        QVERIFY(shown);
        QCOMPARE(room.conversation()->turnView(1)->textView(), shown.data());
        QCOMPARE(shown->text(), lines.join(QLatin1Char('\n')));
        // Three different texts out of five lines are enough, since several lines may arrive in
        // one read on a slow machine.
        QVERIFY2(seen.size() >= 3, qPrintable(seen.join(QLatin1Char('|'))));
        QCOMPARE(shown->textCursor().selectedText(), QStringLiteral("First"));
        // The view has to grow in height with its text, or the later lines would be cut off.
        QCOMPARE(shown->height(), shown->heightForWidth(shown->width()));
    }

    // A change of text under the same role reuses the text view, while a change of role destroys
    // it and makes another, because the look and the accessible name depend on the role.
    void aTurnViewMakesItsTextAnewOnlyForAnotherRole()
    {
        Turn turn;
        turn.role = QStringLiteral("user");
        turn.text = QStringLiteral("Plan it");
        TurnView view(turn, RoomConversation::turnLook());
        view.resize(400, view.heightForWidth(400));
        const QPointer<SelectableText> mine = view.textView();
        turn.text = QStringLiteral("Plan it all");
        view.setTurn(turn);
        QCOMPARE(view.textView(), mine.data());
        QCOMPARE(mine->text(), turn.text);
        QCOMPARE(mine->accessibleName(), QStringLiteral("You"));

        turn.role = QStringLiteral("assistant");
        turn.text.clear();
        view.setTurn(turn);
        // Null without any event processing in between, so the old text view is deleted at once,
        // not later.
        QVERIFY(!mine);
        // A view made directly for the assistant is the measure: one that changed role must end up
        // looking and being announced the same.
        const TurnView made(turn, RoomConversation::turnLook());
        QCOMPARE(view.textView()->text(), QStringLiteral("…"));
        QCOMPARE(view.textView()->style().lineSpacing, made.textView()->style().lineSpacing);
        QCOMPARE(view.textView()->accessibleName(), made.textView()->accessibleName());
        // Qt leaves a child added to a visible parent hidden until it is shown explicitly, so the
        // replacement needs that call. IsHidden() can tell this even though the view here is never
        // on screen.
        QVERIFY(!view.textView()->isHidden());
    }

    void theRoomFillsOnceAndAnnounces_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("detail");
        QTest::newRow("empty") << ""
                               << "The document is still empty.";
        // Unlike a draft in the composer, a document of nothing but white space counts as written.
        QTest::newRow("white space counts") << "  \n"
                                            << "The working document is open.";
        QTest::newRow("written") << "# Plan"
                                 << "The working document is open.";
    }

    // The room announces itself on opening, and whether the document is empty decides the
    // announced text, the side shown and whether a view exists at all.
    void theRoomFillsOnceAndAnnounces()
    {
        QFETCH(QString, document);
        QFETCH(QString, detail);
        service().server.script("POST", kMessagePath, streamed({ "Noted." }));
        WorkspaceRoom& room = open(document, { { "user", "Hi" }, { "assistant", "Hello" } });
        QVERIFY(m_bindings.viewing());
        QCOMPARE(*m_bindings.viewing(), (Viewing { "Workspaces", QStringLiteral("Kitchen"), detail }));
        QCOMPARE(room.documentSide()->shown() == room.documentSide()->emptyState(), document.isEmpty());
        QCOMPARE(paper() != nullptr, !document.isEmpty());
        QSignalSpy ended(&room, &WorkspaceRoom::turnEnded);
        say(room, QStringLiteral("More"));
        QVERIFY(ended.wait(10000));
        // Hiding and showing the room must not load the stored messages again: the two it opened
        // with and the two of the turn make four.
        room.hide();
        room.show();
        QCOMPARE(room.conversation()->turns().size(), 4);
    }

    // Goes through editing by hand: Edit swaps the rendered document for its source, and Done puts
    // the changed source back, renders it and saves it.
    void editAndDoneSaveTheSource()
    {
        WorkspaceRoom& room = open(QStringLiteral("# Plan\n\nText"));
        QVERIFY(room.header()->editAction()->isEnabled());
        room.header()->editAction()->trigger();
        QVERIFY(room.isEditing());
        QVERIFY(room.header()->doneButton()->isVisible());
        QVERIFY(!room.header()->presentButton()->isVisible());
        QCOMPARE(room.documentSide()->shown(), room.documentSide()->editorPane());
        MarkdownEditor* editor = room.documentSide()->editorPane()->editor();
        QCOMPARE(editor->text(), QStringLiteral("# Plan\n\nText"));
        // "# Plan" and two line feeds take up 8 characters, so start 8 and length 4 cover "Text",
        // which bold() then wraps in asterisks.
        editor->select({ 8, 4 });
        editor->bold();
        QTest::mouseClick(room.header()->doneButton(), Qt::LeftButton);
        QVERIFY(!room.isEditing());
        QCOMPARE(room.document(), QStringLiteral("# Plan\n\n**Text**"));
        QCOMPARE(paper()->lastStarted(), QStringLiteral("# Plan\n\n**Text**"));
        // The room shows the edit at once but the save is a request still on its way, so the
        // stored copy is polled for.
        QTRY_COMPARE(m_standIn->find(kId)->document, QStringLiteral("# Plan\n\n**Text**"));
    }

    // The editor shows these as a space and line feeds; a document nobody
    // changed is saved as it came.
    void doneWithoutAChangeSavesTheDocumentAsItCame()
    {
        // Mixes line endings and separators that the editor cannot give back from its own text, so
        // comparing the whole string shows whether the original was kept.
        const QString document = QStringLiteral("# Plan\r\n\r\nFee:\u00a0100\u2028next\u2029end\rlast\n");
        WorkspaceRoom& room = open(document);
        room.header()->editAction()->trigger();
        QTest::mouseClick(room.header()->doneButton(), Qt::LeftButton);
        QCOMPARE(room.document(), document);
        const QString path = QStringLiteral("/api/workspaces/ws-1");
        QTRY_VERIFY(!service().server.requestsTo(path).isEmpty());
        const fake::FakeRequest saved = service().server.requestsTo(path).constLast();
        QCOMPARE(saved.method, QByteArray("PATCH"));
        QCOMPARE(saved.json().value(QStringLiteral("document")).toString(), document);
    }

    // A turn would change the document behind the editor and Done would then
    // save the edit over it: the draft waits, saying why, until Done.
    void noTurnStartsWhileTheSourceIsEdited()
    {
        service().server.script("POST", kMessagePath, streamed({ "Noted.", kMarker, "UNCHANGED" }));
        WorkspaceRoom& room = open(QStringLiteral("# Plan"));
        room.header()->editAction()->trigger();
        MarkdownEditor* editor = room.documentSide()->editorPane()->editor();
        // Position 6 is the end of "# Plan" and length 0 selects nothing, so the text is inserted
        // there.
        editor->select({ 6, 0 });
        editor->insert(QStringLiteral("\n\nMine"), std::nullopt);
        say(room, QStringLiteral("Go"));
        QVERIFY(!room.isStreaming());
        QCOMPARE(room.conversation()->field()->text(), QStringLiteral("Go"));
        QVERIFY(!room.conversation()->sendButton()->isEnabled());
        QVERIFY(room.conversation()->heldReason()->isVisible());
        QVERIFY(!room.conversation()->heldReason()->text().isEmpty());
        // Gives a message sent by mistake the time to reach the server before checking that none
        // did.
        QTest::qWait(50);
        QVERIFY(service().server.requestsTo(kMessagePath).isEmpty());

        QTest::mouseClick(room.header()->doneButton(), Qt::LeftButton);
        // Done lifts the hold and keeps the draft, which the user then sends by hand.
        QVERIFY(!room.conversation()->heldReason()->isVisible());
        QVERIFY(room.conversation()->sendButton()->isEnabled());
        QSignalSpy ended(&room, &WorkspaceRoom::turnEnded);
        QTest::mouseClick(room.conversation()->sendButton(), Qt::LeftButton);
        QVERIFY(ended.wait(10000));
        // The turn went out from the saved edit, which stays.
        QCOMPARE(room.document(), QStringLiteral("# Plan\n\nMine"));
        QTRY_COMPARE(m_standIn->find(kId)->document, QStringLiteral("# Plan\n\nMine"));
    }

    // The service merges a turn into the document it holds: a message sent
    // while the hand edit is still being saved waits for the save, saying
    // so, and goes once it is saved. A refused save says why and leaves the
    // message in the composer, to send again.
    void aTurnWaitsForTheHandEditToBeSaved_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("saved") << false;
        QTest::newRow("refused") << true;
    }
    void aTurnWaitsForTheHandEditToBeSaved()
    {
        // Both rows go the same way until the held token is released; only then does the outcome
        // of the save decide what happens to the message.
        QFETCH(bool, refused);
        const QString path = QStringLiteral("/api/workspaces/ws-1");
        if (refused)
            service().server.script("PATCH", path, fake::FakeReply::json(500, QJsonObject {}));
        WorkspaceRoom& room = open(QStringLiteral("# Plan"));
        room.header()->editAction()->trigger();
        MarkdownEditor* editor = room.documentSide()->editorPane()->editor();
        editor->select({ 6, 0 });
        editor->insert(QStringLiteral("\n\nMine"), std::nullopt);
        // Asked for before Done, so that the exchange held is the one for the save, which then
        // cannot send its request.
        m_slowTokens->slowNext();
        QTest::mouseClick(room.header()->doneButton(), Qt::LeftButton);
        QTRY_COMPARE(m_slowTokens->held(), 1);
        QCOMPARE(m_slowTokens->seen(), 1); // the save's

        say(room, QStringLiteral("Add the tiles"));
        // The message is neither a turn nor refused yet: it waits with a reason shown, no turn
        // appears, and Edit is off so that no new edit starts before it goes out.
        QVERIFY(!room.isStreaming());
        QCOMPARE(room.conversation()->heldReason()->text(), QStringLiteral("Saving the document\u2026"));
        QVERIFY(room.conversation()->heldReason()->isVisible());
        QVERIFY(!room.conversation()->sendButton()->isEnabled());
        QVERIFY(!room.header()->editAction()->isEnabled());
        QCOMPARE(texts(room), QStringList());
        QVERIFY(service().server.requestsTo(kMessagePath).isEmpty());

        // Watching starts before the release, because after it the save and the turn behind it can
        // follow without further input.
        QSignalSpy ended(&room, &WorkspaceRoom::turnEnded);
        m_slowTokens->release();
        QTRY_VERIFY(!room.conversation()->heldReason()->isVisible());
        if (refused) {
            QVERIFY(room.conversation()->notice()->text().startsWith(
                QStringLiteral("Couldn't save the document: ")));
            // A failed save sends nothing, and everything is usable again: the message, the send
            // button and Edit.
            QCOMPARE(room.conversation()->field()->text(), QStringLiteral("Add the tiles"));
            QVERIFY(room.conversation()->sendButton()->isEnabled());
            QVERIFY(room.header()->editAction()->isEnabled());
            QVERIFY(!room.isStreaming());
            QVERIFY(service().server.requestsTo(kMessagePath).isEmpty());
            return;
        }
        QVERIFY(ended.wait(10000));
        QStringList order;
        // Other requests are left out, so the list shows just the save and the turn in the order
        // they reached the server.
        for (const fake::FakeRequest& request : service().server.requests()) {
            if (request.path == path || request.path == kMessagePath)
                order.append(QString::fromLatin1(request.method));
        }
        QCOMPARE(order, (QStringList { "PATCH", "POST" }));
        const QString stored = m_standIn->find(kId)->document;
        QVERIFY2(stored.startsWith(QStringLiteral("# Plan\n\nMine\n")), qPrintable(stored));
        QVERIFY2(stored.contains(QStringLiteral("## Latest request\n> Add the tiles")), qPrintable(stored));
        QCOMPARE(room.document(), stored);
        QCOMPARE(texts(room).constFirst(), QStringLiteral("Add the tiles"));
    }

    void editWaitsForTheTurn()
    {
        service().server.script("POST", kMessagePath, streamed({ "Slow", "reply" }, 200ms));
        WorkspaceRoom& room = open(QStringLiteral("# Plan"));
        say(room, QStringLiteral("Go"));
        QVERIFY(!room.header()->editAction()->isEnabled());
        // Called directly, past the disabled action: the room itself has to refuse to edit during
        // a turn.
        room.startEditing();
        QVERIFY(!room.isEditing());
        QTRY_VERIFY_WITH_TIMEOUT(!room.isStreaming(), 10000);
        QVERIFY(room.header()->editAction()->isEnabled());
    }

    // Presenting stays possible with an empty document, though the menu does not.
    void theMenuIsOffWhileTheDocumentIsEmpty()
    {
        WorkspaceRoom& room = open(QString());
        QVERIFY(!room.header()->menuButton()->isEnabled());
        QVERIFY(room.header()->presentButton()->isEnabled());
    }

    void copyAndTheWebPage()
    {
        WorkspaceRoom& room = open(QStringLiteral("# Plan \"quoted\"\n"));
        // A known text first, so the check below cannot pass on something left in the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        room.header()->copyAction()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("# Plan \"quoted\"\n"));
        m_opener.opened.clear();
        // Both menu actions open the workspace's page on the web, so the same address is expected
        // twice. A trailing slash is stripped from the base because the path added brings its own.
        room.header()->pdfAction()->trigger();
        room.header()->cabinetAction()->trigger();
        const QUrl page(
            WexaMacConfig::web().toString(QUrl::StripTrailingSlash) + QStringLiteral("/workspace/ws-1"));
        QCOMPARE(m_opener.opened, (QList<QUrl> { page, page }));
    }

    void renamingSendsTheTitleAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("words") << " Big kitchen ";
        QTest::newRow("nothing") << "";
    }

    // Titles are not trimmed as messages are: the spaces around "Big kitchen" are kept, and an
    // empty title is sent as empty.
    void renamingSendsTheTitleAsTyped()
    {
        QFETCH(QString, typed);
        WorkspaceRoom& room = open(QStringLiteral("# Plan"));
        QTest::mouseClick(room.header()->titleButton(), Qt::LeftButton);
        QVERIFY(room.header()->isRenaming());
        // The field is emptied first so that only the typed keys remain.
        room.header()->titleField()->clear();
        QTest::keyClicks(room.header()->titleField(), typed);
        QTest::keyClick(room.header()->titleField(), Qt::Key_Return);
        QVERIFY(!room.header()->isRenaming());
        QCOMPARE(room.title(), typed);
        QCOMPARE(room.header()->titleButton()->text(), typed);
        QTRY_COMPARE(m_standIn->find(kId)->title, typed);
    }

    // Done, or Return in the title, and the room goes at once: the change
    // still reaches the service; only its outcome is no longer shown.
    void aSaveOrARenameOutlivesTheRoom_data()
    {
        QTest::addColumn<bool>("renaming");
        QTest::newRow("save") << false;
        QTest::newRow("rename") << true;
    }

    void aSaveOrARenameOutlivesTheRoom()
    {
        QFETCH(bool, renaming);
        WorkspaceRoom& room = open(QStringLiteral("# Plan"));
        if (renaming) {
            QTest::mouseClick(room.header()->titleButton(), Qt::LeftButton);
            room.header()->titleField()->setText(QStringLiteral("Bigger kitchen"));
            QTest::keyClick(room.header()->titleField(), Qt::Key_Return);
        } else {
            room.header()->editAction()->trigger();
            MarkdownEditor* editor = room.documentSide()->editorPane()->editor();
            editor->select({ 6, 0 });
            editor->insert(QStringLiteral("\n\nMine"), std::nullopt);
            QTest::mouseClick(room.header()->doneButton(), Qt::LeftButton);
        }
        // Quitting now would wait for it.
        QVERIFY(UnfinishedWork::instance().count() > 0);
        m_room.reset();
        if (renaming)
            QTRY_COMPARE(m_standIn->find(kId)->title, QStringLiteral("Bigger kitchen"));
        else
            QTRY_COMPARE(m_standIn->find(kId)->document, QStringLiteral("# Plan\n\nMine"));
    }

    // Two saves of the document, or two renames, the first one's token slow:
    // the service ends with the later, which waited for the first.
    void theSavesOfARoomLandInOrder_data()
    {
        QTest::addColumn<bool>("renaming");
        QTest::newRow("save") << false;
        QTest::newRow("rename") << true;
    }
    void theSavesOfARoomLandInOrder()
    {
        QFETCH(bool, renaming);
        WorkspaceRoom& room = open(QStringLiteral("# Plan"));
        // Makes one rename or one edit and save. Edits go at the end of the text, so the second
        // keeps the first and the final document contains both.
        const auto change = [&](const QString& text) {
            if (renaming) {
                QTest::mouseClick(room.header()->titleButton(), Qt::LeftButton);
                room.header()->titleField()->setText(text);
                QTest::keyClick(room.header()->titleField(), Qt::Key_Return);
            } else {
                room.header()->editAction()->trigger();
                MarkdownEditor* editor = room.documentSide()->editorPane()->editor();
                const int end = int(editor->text().size());
                editor->select({ end, 0 });
                editor->insert(QStringLiteral("\n\n") + text, std::nullopt);
                QTest::mouseClick(room.header()->doneButton(), Qt::LeftButton);
            }
        };
        m_slowTokens->slowNext();
        change(QStringLiteral("First"));
        // The second goes once the first save's exchange is held: the first
        // exchange of all, so the first save's.
        QTRY_COMPARE(m_slowTokens->held(), 1);
        QCOMPARE(m_slowTokens->seen(), 1);
        // A second change is accepted while the first is still being saved; Edit is open during a
        // save as long as no message waits for it.
        change(QStringLiteral("Second"));
        const QString last
            = renaming ? QStringLiteral("Second") : QStringLiteral("# Plan\n\nFirst\n\nSecond");
        // The room shows the newest state at once, although nothing has been saved yet.
        QCOMPARE(renaming ? room.title() : room.document(), last);
        // Time enough for a save that does not wait for the first to land.
        const QString path = QStringLiteral("/api/workspaces/ws-1");
        // Here a timeout is the success: for a full second no request may arrive, neither the held
        // one nor the later one overtaking it.
        QVERIFY(!QTest::qWaitFor([&] { return !service().server.requestsTo(path).isEmpty(); }, 1000));
        m_slowTokens->release();
        QTRY_VERIFY_WITH_TIMEOUT(UnfinishedWork::instance().count() == 0, 10000);
        QCOMPARE(renaming ? m_standIn->find(kId)->title : m_standIn->find(kId)->document, last);
        // Both changes are sent, one after the other; the later does not replace the one before
        // it.
        QCOMPARE(service().server.requestsTo(path).size(), 2);
    }

    // A turn under way when the room goes reads its stream to the end,
    // unseen; the keeper going (the section, at sign-out) ends it.
    void aTurnOutlivesTheRoomButNotItsKeeper_data()
    {
        QTest::addColumn<bool>("keeperGoes");
        QTest::newRow("room goes") << false;
        QTest::newRow("keeper goes too") << true;
    }

    // Compares two ways of leaving a running turn by how its stream ended on the server.
    void aTurnOutlivesTheRoomButNotItsKeeper()
    {
        QFETCH(bool, keeperGoes);
        service().server.script("POST", kMessagePath,
            streamed({ "One", "two", "three", "four", "five", "six", kMarker, "# New" }, 40ms));
        WorkspaceRoom& room = open(QStringLiteral("# Plan"));
        say(room, QStringLiteral("Go"));
        // Waits for the first words, so the room goes while the stream is truly under way; the
        // lines still to come, 40 ms apart, leave time to cut it.
        QTRY_VERIFY(!texts(room).constLast().isEmpty());
        m_room.reset();
        if (keeperGoes)
            m_turnKeeper.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!service().server.streamEnds(kMessagePath).isEmpty(), 10000);
        // One entry for the one stream: true when it was sent to its end, false when it was broken
        // off.
        QCOMPARE(service().server.streamEnds(kMessagePath), QList<bool> { !keeperGoes });
    }

    void theDividerFollowsThePointer_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<double>("split");
        // The drag counts from where it was pressed: all 100 pixels are added, with nothing taken
        // off for the distance needed to start it.
        QTest::newRow("right") << 100 << SplitRule::kStart + 100.0 / 1006;
        QTest::newRow("left") << -150 << SplitRule::kStart - 150.0 / 1006;
        QTest::newRow("far left stops") << -900 << SplitRule::kLeast;
        QTest::newRow("far right stops") << 900 << SplitRule::kMost;
        // Eight pixels, in steps of 2, 4, 6 and 8, are too few to begin a drag, so the divider
        // does not move.
        QTest::newRow("under the drag's start") << 8 << SplitRule::kStart;
    }

    void theDividerFollowsThePointer()
    {
        QFETCH(int, dx);
        QFETCH(double, split);
        WorkspaceRoom& room = open(QStringLiteral("# Plan"));
        QCOMPARE(room.splitArea()->width(), 1006);
        drag(room.splitArea()->handle(), dx);
        QCOMPARE(room.split(), split);
        // The conversation takes its share of the whole width, rounded to full pixels, and the
        // document begins after the slot kept for the handle.
        QCOMPARE(room.conversation()->width(), qRound(1006 * split));
        QCOMPARE(room.documentSide()->x(), room.conversation()->width() + SplitHandle::kSlot);
    }

    void theSplitRule_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("translation");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("split");
        QTest::newRow("follows") << 0.46 << 100.0 << 1000.0 << 0.56;
        // 0.46 - 210 / 1000 = 0.25. The next row comes to 0.46 + 0.30 = 0.76 and is held at 0.72.
        QTest::newRow("least") << 0.46 << -210.0 << 1000.0 << 0.25;
        QTest::newRow("most") << 0.46 << 300.0 << 1000.0 << 0.72;
        // A width of zero must not be divided by; the split stays where it started.
        QTest::newRow("no width") << 0.46 << 50.0 << 0.0 << 0.46;
    }

    void theSplitRule()
    {
        QFETCH(double, start);
        QFETCH(double, translation);
        QFETCH(double, width);
        QFETCH(double, split);
        QVERIFY(qFuzzyCompare(SplitRule::dragged(start, translation, width), split));
    }

    // Showing one pane hides the other and the handle, and gives the pane the full 1006 pixels,
    // not just its share of the split.
    void theFocusPickerShowsOnePane()
    {
        WorkspaceRoom& room = open(QStringLiteral("# Plan"));
        QTest::mouseClick(room.header()->focusButton(RoomFocus::chat), Qt::LeftButton);
        QCOMPARE(room.focusMode(), RoomFocus::chat);
        QVERIFY(room.conversation()->isVisible());
        QVERIFY(!room.documentSide()->isVisible());
        QVERIFY(!room.splitArea()->handle()->isVisible());
        QCOMPARE(room.conversation()->width(), 1006);
        QTest::mouseClick(room.header()->focusButton(RoomFocus::document), Qt::LeftButton);
        QVERIFY(!room.conversation()->isVisible());
        QCOMPARE(room.documentSide()->width(), 1006);
        QTest::mouseClick(room.header()->focusButton(RoomFocus::none), Qt::LeftButton);
        QVERIFY(room.splitArea()->handle()->isVisible());
    }

    void thePresentationOpensAndClosesWithTheRoom()
    {
        WorkspaceRoom& room = open(QStringLiteral("# Plan"));
        QTest::mouseClick(room.header()->presentButton(), Qt::LeftButton);
        QVERIFY(room.isPresenting());
        QPointer<PresentationWindow> stage = room.presentation();
        QVERIFY(stage->isVisible());
        QCOMPARE(stage->title(), QStringLiteral("Kitchen"));
        // The newest view is the presentation's. It was given the document with the presentation's
        // starting scale, not the scale of the room's view.
        QCOMPARE(m_views.last()->given.last(), (QPair<QString, double> { "# Plan", 1.4 }));
        // Closed by the window's own means: the room knows.
        stage->close();
        QVERIFY(!room.isPresenting());
        // The closed window is deleted later, from the event loop, so its end is polled for.
        QTRY_VERIFY(!stage);

        room.present();
        stage = room.presentation();
        // Zoomed and then closed with Escape, so that the check below can show the next
        // presentation starts from the usual scale again.
        stage->zoomIn();
        QTest::keyClick(stage, Qt::Key_Escape);
        QVERIFY(!room.isPresenting());
        room.present();
        stage = room.presentation();
        QCOMPARE(stage->scale(), PresentationZoom::kStart);
        m_room.reset();
        // No waiting here: the presentation has to be gone by the time the room's destructor
        // returns.
        QVERIFY(!stage);
    }

    // Qt reads "[*]" in a window title as its modified-marker and hides it.
    void theStageTitleShowsAsWritten_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("marker") << "Plan [*] v2"
                                << "Plan [*] v2";
        // Qt shows two markers in a row as a single one, so a title that already holds two loses
        // one unless each is doubled.
        QTest::newRow("two markers") << "[*][*]"
                                     << "[*][*]";
        // The window falls back to a general name, while title() still returns the empty title it
        // was given.
        QTest::newRow("none") << ""
                              << "Presentation";
    }

    void theStageTitleShowsAsWritten()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        PresentationWindow stage(title, QStringLiteral("# Plan"),
            [](QWidget* parent) { return new test::RecordingDocumentView(parent); });
        // The platform window, whose title is the one after Qt has handled the markers, exists
        // only once the widget has been shown.
        stage.show();
        QVERIFY(stage.windowHandle());
        QCOMPARE(stage.windowHandle()->title(), shown);
        QCOMPARE(stage.title(), title);
    }

    void theZoomSteps()
    {
        double scale = PresentationZoom::kStart;
        QList<double> out;
        for (int step = 0; step < 5; ++step)
            out.append(scale = PresentationZoom::out(scale));
        // From 1.4 the steps are 1.25, 1.10 and 0.95; the next would be 0.80 and is held at 0.9.
        // The values are written as repeated subtraction because lists of doubles are compared
        // exactly, and the sums have to round just as the steps do.
        QCOMPARE(out, (QList<double> { 1.4 - 0.15, 1.4 - 0.15 - 0.15, 1.4 - 0.15 - 0.15 - 0.15, 0.9, 0.9 }));
        scale = PresentationZoom::kStart;
        QList<double> in;
        for (int step = 0; step < 8; ++step)
            in.append(scale = PresentationZoom::in(scale));
        QCOMPARE(in.mid(0, 3), (QList<double> { 1.4 + 0.15, 1.4 + 0.15 + 0.15, 1.4 + 0.15 + 0.15 + 0.15 }));
        // Six steps up reach 2.30; the seventh would be 2.45 and is held at 2.4, as is the eighth.
        QCOMPARE(in.mid(6), (QList<double> { 2.4, 2.4 }));

        PresentationWindow stage(QStringLiteral("Plan"), QStringLiteral("# Plan"), [this](QWidget* parent) {
            auto* view = new test::RecordingDocumentView(parent);
            m_views.append(view);
            return view;
        });
        // The fourth click is the one that meets the lower limit, so the buttons are shown to
        // follow the same steps as the calculation above.
        for (int click = 0; click < 4; ++click)
            QTest::mouseClick(stage.zoomOutButton(), Qt::LeftButton);
        QList<double> sent;
        for (const auto& given : m_views.last()->given)
            sent.append(given.second);
        // The view is given the document once on opening and once more for each click, every time
        // with the scale then in force.
        QCOMPARE(sent, (QList<double> { 1.4, out[0], out[1], out[2], 0.9 }));
    }
};

// The application object has to exist before any widget is made. The number of failed tests
// becomes the exit code, so zero means that all passed.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TestWorkspaceRoom test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_workspace_room.moc"
