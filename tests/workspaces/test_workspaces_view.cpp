// The workspaces list against the stand-in: loading, making, opening and
// deleting workspaces, the cards and what the list says the user looks at.

#include "fake_workspaces_service.h"
#include "loaded_library.h"
#include "recording_document_view.h"
#include "recording_url_opener.h"
#include "signed_in_service.h"
#include "slow_token_exchange.h"
#include "ui/capsule_button.h"
#include "ui/door.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/icon_button.h"
#include "ui/load_state_view.h"
#include "ui/main_window_bindings.h"
#include "workspaces/document_side.h"
#include "workspaces/editor_pane.h"
#include "workspaces/fitted_placeholder_field.h"
#include "workspaces/markdown_editor.h"
#include "workspaces/room_header.h"
#include "workspaces/title_button.h"
#include "workspaces/workspace_card.h"
#include "workspaces/workspace_room.h"
#include "workspaces/workspaces_view.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

// Qt::ISODate writes whole seconds and, for a UTC time, a closing Z. The form matters:
// theCardsShowTheirTexts expects a stamp with fractional seconds to give an empty age.
QString iso(const QDateTime& at) { return at.toUTC().toString(Qt::ISODate); }

} // namespace

class TestWorkspacesView : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    std::unique_ptr<fake::FakeWorkspacesService> m_standIn;
    // Holds back a token exchange on request, so a test can keep a save in flight for as long as
    // it needs.
    std::unique_ptr<test::SlowTokenExchange> m_slowTokens;
    // The view reports here what the user is looking at. The object is shared by all the tests, so
    // init() empties it before each one.
    MainWindowBindings m_bindings;
    test::RecordingUrlOpener m_opener;
    // Declared last so that it is destroyed first: the view works with the bindings and the opener
    // above it.
    std::unique_ptr<WorkspacesView> m_view;

    test::SignedInService& service() { return *m_service; }

    // Builds and shows the view for one test. Showing it starts the load, so answers meant for the
    // first load must be scripted before this call. The reference is good until m_view is reset,
    // in cleanup() or by the test itself.
    WorkspacesView& show()
    {
        // Rooms get their document view from this factory, and the recording one stands in for a
        // real page. That lets loadsTheCardsAndSaysWhatItShows check that the web engine library
        // stays unloaded.
        m_view = std::make_unique<WorkspacesView>(service().session, m_bindings, m_opener,
            [](QWidget* parent) { return new test::RecordingDocumentView(parent); });
        // Cards exist only for what is in view, so the size counts: it has to leave room for all
        // the seeded cards wherever shownTitles() is compared with a full list.
        m_view->resize(1000, 700);
        m_view->show();
        return *m_view;
    }

    // The tests expect these in the order they are added. No sorting by time would pass for it:
    // newest creation first gives Gamma, Beta, Alpha, and latest change first gives Beta, Gamma,
    // Alpha, since Beta was updated two hours ago.
    void seedThree()
    {
        m_standIn->add(QStringLiteral("ws-a"), QStringLiteral("Alpha"), QStringLiteral("# Alpha\n\nFirst."),
            {}, iso(QDateTime::currentDateTimeUtc().addDays(-3)), std::nullopt);
        m_standIn->add(QStringLiteral("ws-b"), QStringLiteral("Beta"), QString(), {},
            iso(QDateTime::currentDateTimeUtc().addDays(-2)),
            iso(QDateTime::currentDateTimeUtc().addSecs(-7200)));
        m_standIn->add(QStringLiteral("ws-c"), QStringLiteral("Gamma"), QStringLiteral("Notes"), {},
            iso(QDateTime::currentDateTimeUtc().addDays(-1)), std::nullopt);
    }

    // Reads the cards that exist now, not the loaded items, so in a long list it gives only the
    // part near the view. For the whole list ask items().
    QStringList shownTitles() const
    {
        QStringList titles;
        for (WorkspaceCard* card : m_view->cardsInOrder())
            titles.append(card->item().title);
        return titles;
    }

private Q_SLOTS:
    // The service comes first, because the other two are built on its server.
    void initTestCase()
    {
        m_service = std::make_unique<test::SignedInService>();
        m_standIn = std::make_unique<fake::FakeWorkspacesService>(service().server);
        m_slowTokens = std::make_unique<test::SlowTokenExchange>(service().server);
        m_standIn->setLinePause(0ms);
    }

    // Runs before every test and every data row. Tests count requests from zero and expect only
    // what they seeded, so nothing may carry over from the one before.
    void init()
    {
        service().reset();
        m_standIn->clear();
        m_bindings.setViewing(std::nullopt);
    }

    // Runs after a failed test too. A failing check returns from the test at once, so an exchange
    // still held there is let go here and not left for the next test.
    void cleanup()
    {
        m_slowTokens->release();
        m_view.reset();
    }

    void cleanupTestCase()
    {
        m_standIn.reset();
        m_service.reset();
    }

    void loadsTheCardsAndSaysWhatItShows()
    {
        seedThree();
        WorkspacesView& view = show();
        // Compared without waiting: no answer can have been handled yet, so the spinner's page has
        // to be up. The spinner sits inside that page, hence its parent.
        QCOMPARE(view.states()->shown(), view.states()->spinner()->parentWidget());
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Loaded);
        // The outer parentheses keep the commas in the braces from being read as further macro
        // arguments.
        QCOMPARE(shownTitles(), (QStringList { "Alpha", "Beta", "Gamma" }));
        QCOMPARE(view.states()->shown(), view.states()->content());
        QVERIFY(m_bindings.viewing());
        QCOMPARE(m_bindings.viewing()->surface, QStringLiteral("Workspaces"));
        // The label is for an open room's title; the list itself has none and names its workspaces
        // in the detail.
        QCOMPARE(m_bindings.viewing()->label, std::nullopt);
        QCOMPARE(m_bindings.viewing()->detail, QStringLiteral("Their workspaces: Alpha, Beta, Gamma."));
        // Listing never needs the web engine.
        QVERIFY(!test::libraryLoaded("libQt6WebEngineCore"));
    }

    // The name field's hint fits it whole: at the section's width in the
    // first window and in the smallest, it gives up whole examples.
    void theNameHintIsNeverCut_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("first window") << 951;
        QTest::newRow("smallest window") << 651;
        QTest::newRow("narrow field") << 420;
    }
    void theNameHintIsNeverCut()
    {
        QFETCH(int, width);
        WorkspacesView& view = show();
        view.resize(width, 620);
        // Once the window is exposed the layout has given the field its real width, on which the
        // choice of hint depends.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* field = qobject_cast<FittedPlaceholderField*>(view.nameField());
        QVERIFY(field);
        const QString hint = field->placeholderText();
        QVERIFY2(hint.startsWith(QStringLiteral("Name a new workspace")), qPrintable(hint));
        QVERIFY2(field->fontMetrics().horizontalAdvance(hint) <= field->placeholderRoom(), qPrintable(hint));
        // A hint that broke off inside an example would have an opening quote without its closing
        // one, say two against one. Equal counts mean whole examples only.
        QVERIFY2(hint.count(QChar(0x201C)) == hint.count(QChar(0x201D)), qPrintable(hint));
    }

    void anEmptyListSaysSoWithoutDetail()
    {
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Empty);
        QCOMPARE(view.states()->shown(), view.states()->emptyLabel());
        QVERIFY(view.states()->emptyLabel()->text().startsWith(QStringLiteral("No workspaces yet.")));
        QVERIFY(m_bindings.viewing());
        // The view is still reported, but with no detail, rather than a sentence listing nothing.
        QCOMPARE(m_bindings.viewing()->detail, std::nullopt);
    }

    void aFailedFirstLoadShowsItsFailure()
    {
        // Scripted before show(), which sends the request this answers.
        service().answer("GET", QStringLiteral("/api/workspaces"), R"({"error":"down"})", 500);
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Failed);
        QCOMPARE(view.states()->shown()->isVisible(), true);
        QVERIFY(view.states()->failureLabel()->isVisible());
    }

    void aFailedReloadKeepsTheCardsAndSaysWhy()
    {
        seedThree();
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Loaded);
        // Scripted only after the first load has succeeded, or that load would take the failure
        // and there would be no cards to keep.
        service().answer("GET", QStringLiteral("/api/workspaces"), R"({"error":"down"})", 500);
        view.load();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Failed);
        // Unlike a failed first load, the content page stays up and the reason goes to the problem
        // line above the cards that are still there.
        QCOMPARE(view.states()->shown(), view.states()->content());
        QCOMPARE(shownTitles(), (QStringList { "Alpha", "Beta", "Gamma" }));
        QCOMPARE(view.problem(), QStringLiteral("Wexa couldn't fetch that."));
        QVERIFY(view.problemLabel()->isVisible());
    }

    // Like a fresh visit: the list, not the room left open, without the last
    // problem, the cards, a half-typed name or a delete question, with the
    // spinner until it is loaded again.
    void eachShowingStartsFromTheList()
    {
        seedThree();
        // Makes opening ws-a fail, which puts up the problem that the next showing has to clear.
        service().answer("GET", QStringLiteral("/api/workspaces/ws-a"), R"({"error":"no"})", 500);
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Loaded);
        view.enter(QStringLiteral("ws-a"));
        QTRY_VERIFY(view.problemLabel()->isVisible());
        QTest::keyClicks(view.nameField(), QStringLiteral("Half a na"));
        view.askDelete(QStringLiteral("ws-b"));
        view.enter(QStringLiteral("ws-c"));
        QTRY_VERIFY(view.room());
        // Added behind the view's back, so Delta can appear only through a new load.
        m_standIn->add(QStringLiteral("ws-d"), QStringLiteral("Delta"), QString(), {},
            iso(QDateTime::currentDateTimeUtc()), std::nullopt);
        // Taken before hiding, so the end of the test can tell that one showing sends exactly one
        // load.
        const qsizetype loads = service().server.requestsTo(QStringLiteral("/api/workspaces")).size();

        view.hide();
        view.show();
        // From here to the label check nothing waits: the view has to be back at its start as soon
        // as show() returns, before the new answer comes.
        QVERIFY(!view.room());
        QCOMPARE(view.problem(), QString());
        QVERIFY(!view.problemLabel()->isVisible());
        QCOMPARE(view.nameField()->text(), QString());
        QVERIFY(!view.createButton()->isEnabled());
        QCOMPARE(view.pendingDelete(), std::nullopt);
        QCOMPARE(view.states()->shown(), view.states()->spinner()->parentWidget());
        QVERIFY(m_bindings.viewing());
        QCOMPARE(m_bindings.viewing()->label, std::nullopt);
        QTRY_COMPARE(shownTitles(), (QStringList { "Alpha", "Beta", "Gamma", "Delta" }));
        // The question must be gone from the newly loaded card as well as from pendingDelete().
        QVERIFY(!view.card(QStringLiteral("ws-b"))->isConfirming());
        QCOMPARE(service().server.requestsTo(QStringLiteral("/api/workspaces")).size(), loads + 1);
    }

    // A revisit whose load fails says so, rather than showing the last
    // visit's cards as current.
    void aFailedLoadOnARevisitSaysSo()
    {
        seedThree();
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Loaded);
        service().answer("GET", QStringLiteral("/api/workspaces"), R"({"error":"down"})", 500);
        view.hide();
        view.show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Failed);
        // The same failure as in aFailedReloadKeepsTheCardsAndSaysWhy, but showing the view again
        // has dropped the cards, so the failure gets the whole page and not just the problem line.
        QCOMPARE(view.states()->shown(), view.states()->failureLabel()->parentWidget());
        QVERIFY(view.states()->failureLabel()->isVisible());
        QCOMPARE(shownTitles(), QStringList());
    }

    // A workspace made or deleted reaches the service even when the section
    // goes before the answer (at sign-out, say).
    void whatTheUserAskedForOutlivesTheSection_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("make") << false;
        QTest::newRow("delete") << true;
    }

    void whatTheUserAskedForOutlivesTheSection()
    {
        QFETCH(bool, deleting);
        seedThree();
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Loaded);
        if (deleting) {
            view.askDelete(QStringLiteral("ws-b"));
            view.remove(QStringLiteral("ws-b"));
        } else {
            QTest::keyClicks(view.nameField(), QStringLiteral("Q3 strategy"));
            QTest::keyClick(view.nameField(), Qt::Key_Return);
        }
        m_view.reset();
        if (deleting)
            QTRY_VERIFY(!m_standIn->find(QStringLiteral("ws-b")));
        else
            QTRY_VERIFY(m_standIn->find(QStringLiteral("ws-new-1")));
    }

    // A hand edit of the document outlives leaving the section: the room
    // that holds it is there again, still editing, with the typed text.
    void aRoomWithAHandEditStaysOpen()
    {
        seedThree();
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Loaded);
        view.enter(QStringLiteral("ws-c"));
        QTRY_VERIFY(view.room());
        // Kept to compare by identity later: the same room has to come back, not a new one with
        // the same text.
        WorkspaceRoom* room = view.room();
        room->startEditing();
        QVERIFY(room->isEditing());
        MarkdownEditor* editor = room->documentSide()->editorPane()->editor();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, QStringLiteral(" typed by hand"));
        const QString typed = editor->text();
        QVERIFY(typed.endsWith(QStringLiteral(" typed by hand")));

        view.hide();
        view.show();
        // Must stay ahead of the checks that follow. If the room had been replaced, room and
        // editor would be stale, and this failure returns before they are used.
        QCOMPARE(view.room(), room);
        QVERIFY(room->isEditing());
        QCOMPARE(editor->text(), typed);
    }

    // A room left while its hand edit or rename is being saved, and opened
    // again: it opens once the save has landed, with what the user wrote,
    // so an edit made in it does not start from the older document.
    void aRoomOpenedDuringItsSaveShowsWhatWasWritten_data()
    {
        QTest::addColumn<bool>("renaming");
        QTest::newRow("hand edit") << false;
        QTest::newRow("rename") << true;
    }
    void aRoomOpenedDuringItsSaveShowsWhatWasWritten()
    {
        QFETCH(bool, renaming);
        seedThree();
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Loaded);
        view.enter(QStringLiteral("ws-c"));
        QTRY_VERIFY(view.room());
        WorkspaceRoom* room = view.room();
        // Set before the save starts, so that the save's own token exchange is the one held.
        m_slowTokens->slowNext();
        if (renaming) {
            QTest::mouseClick(room->header()->titleButton(), Qt::LeftButton);
            room->header()->titleField()->setText(QStringLiteral("Gamma, renamed"));
            QTest::keyClick(room->header()->titleField(), Qt::Key_Return);
        } else {
            room->startEditing();
            MarkdownEditor* editor = room->documentSide()->editorPane()->editor();
            editor->moveCursor(QTextCursor::End);
            QTest::keyClicks(editor, QStringLiteral(" typed by hand"));
            QTest::mouseClick(room->header()->doneButton(), Qt::LeftButton);
        }
        // Only now is the save known to be stuck on the way. Going back any earlier could let the
        // room close before a save had begun.
        QTRY_COMPARE(m_slowTokens->held(), 1);
        QCOMPARE(m_slowTokens->seen(), 1);
        QTest::mouseClick(room->header()->backButton(), Qt::LeftButton);
        QVERIFY(!view.room());

        const QString path = QStringLiteral("/api/workspaces/ws-c");
        // The save goes to the same path, so only GET requests count as openings. The first
        // enter() has already made one.
        const auto opens = [&] {
            qsizetype count = 0;
            for (const fake::FakeRequest& request : service().server.requestsTo(path))
                count += request.method == "GET" ? 1 : 0;
            return count;
        };
        view.enter(QStringLiteral("ws-c"));
        // Time enough for a load that does not wait to reach the service.
        QVERIFY(!QTest::qWaitFor([&] { return opens() > 1; }, 1000));
        QVERIFY(!view.room());
        // Lets the save go through, and the opening that waits behind it follows.
        m_slowTokens->release();
        // The save and then the load both have to finish, so this waits longer than the five
        // seconds QTRY_VERIFY allows.
        QTRY_VERIFY_WITH_TIMEOUT(view.room(), 10000);
        QCOMPARE(view.room()->workspace().title,
            renaming ? QStringLiteral("Gamma, renamed") : QStringLiteral("Gamma"));
        // Each row changes one thing and must leave the other: a rename keeps "Notes", and a hand
        // edit turns it into "Notes typed by hand" under the title Gamma.
        QCOMPARE(view.room()->workspace().document,
            renaming ? QStringLiteral("Notes") : QStringLiteral("Notes typed by hand"));
    }

    void theCardsShowTheirTexts_data()
    {
        QTest::addColumn<QString>("snippet");
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<std::optional<QString>>("updatedAt");
        QTest::addColumn<QString>("shownSnippet");
        QTest::addColumn<QString>("time");
        const QDateTime now = QDateTime::fromString(QStringLiteral("2025-03-10T12:00:00Z"), Qt::ISODate);
        Q_UNUSED(now);
        // Ages are taken against a fixed noon on 10 March 2025. Created at 11:00 and never updated
        // gives 1h.
        QTest::newRow("empty snippet")
            << QString() << "2025-03-10T11:00:00Z" << std::optional<QString>() << "Empty — open to begin."
            << "1h ago";
        // Created nine days earlier but updated at 11:58, so the age is 2m: the update time is
        // used when there is one.
        QTest::newRow("updated wins")
            << "Some text"
            << "2025-03-01T12:00:00Z" << std::optional<QString>("2025-03-10T11:58:00Z") << "Some text"
            << "2m ago";
        // The same hour as the first row, but the milliseconds make the stamp unreadable to the
        // card, which then shows no time rather than a wrong one.
        QTest::newRow("fractional seconds read as nothing")
            << "x"
            << "2025-03-10T11:00:00.123Z" << std::optional<QString>() << "x"
            << "";
    }

    void theCardsShowTheirTexts()
    {
        QFETCH(QString, snippet);
        QFETCH(QString, createdAt);
        QFETCH(std::optional<QString>, updatedAt);
        QFETCH(QString, shownSnippet);
        QFETCH(QString, time);
        // Mind the order: in this struct updatedAt comes before createdAt, the reverse of the data
        // columns.
        const WorkspaceLite item { QStringLiteral("id"), QStringLiteral("Title"), snippet, updatedAt,
            createdAt };
        WorkspaceCard card(item);
        QCOMPARE(card.shownSnippet(), shownSnippet);
        // The current time is passed in, so the expected ages don't depend on when the test runs.
        QCOMPARE(WorkspaceCard::timeText(
                     item, QDateTime::fromString(QStringLiteral("2025-03-10T12:00:00Z"), Qt::ISODate)),
            time);
    }

    void longTitlesAndSnippetsAreCut()
    {
        const WorkspaceLite item { QStringLiteral("id"),
            QString(QStringLiteral("Long title words ")).repeated(20),
            QString(QStringLiteral("snippet text goes on ")).repeated(40), std::nullopt,
            QStringLiteral("2025-03-10T11:00:00Z") };
        WorkspaceCard card(item);
        // Line breaks depend on the width, so the card is given its size before its lines are
        // read.
        card.resize(320, card.heightForWidth(320));
        QCOMPARE(card.titleLines().size(), 2);
        // The title repeats to 340 characters and the snippet to 840, far more than two and three
        // lines of a 320 pixel card can hold.
        QCOMPARE(card.snippetLines().size(), 3);
        QVERIFY(card.snippetLines().last().endsWith(QStringLiteral("…")));
        QVERIFY(card.heightForWidth(320) >= WorkspaceCard::kLeastHeight);
    }

    // The button enables by the rule creating uses: no white space of any
    // kind makes a name.
    void aNameOfSpacesMakesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("spaces and a tab") << "   \t";
        QTest::newRow("a line break") << "\n";
        QTest::newRow("a no-break space") << "\u00a0";
        QTest::newRow("spaces around line breaks") << " \r\n\t\u2003";
    }
    void aNameOfSpacesMakesNothing()
    {
        QFETCH(QString, name);
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Empty);
        view.nameField()->setText(name);
        QVERIFY(!view.createButton()->isEnabled());
        QTest::keyClick(view.nameField(), Qt::Key_Return);
        // A creation that goes ahead empties the field, so text still in place shows that Return
        // did nothing.
        QCOMPARE(view.nameField()->text(), name);
        QVERIFY(service().server.requestsTo(QStringLiteral("/api/workspaces")).size() == 1); // the load
    }

    void makingAWorkspaceOpensItsRoom()
    {
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Empty);
        // The spaces around the name are deliberate: the request and the room below must both
        // carry "Board deck" without them.
        view.nameField()->setText(QStringLiteral("  Board deck "));
        QVERIFY(view.createButton()->isEnabled());
        QTest::mouseClick(view.createButton(), Qt::LeftButton);
        // The field is emptied and the button switched off at once, before the service has
        // answered, so a second click can't make a second workspace.
        QCOMPARE(view.nameField()->text(), QString());
        QVERIFY(view.isCreating());
        QCOMPARE(view.createButton()->text(), QStringLiteral("Opening…"));
        QVERIFY(!view.createButton()->isEnabled());
        QTRY_VERIFY(view.room());
        QTRY_VERIFY(!view.isCreating());
        QCOMPARE(view.createButton()->text(), QStringLiteral("New workspace"));
        // Kept in a variable because the iterator found below points into it. The list load uses
        // the same path, so the POST has to be picked out by its method.
        const auto posts = service().server.requestsTo(QStringLiteral("/api/workspaces"));
        const auto post
            = std::find_if(posts.begin(), posts.end(), [](const auto& r) { return r.method == "POST"; });
        QVERIFY(post != posts.end());
        QCOMPARE(post->json().value(QStringLiteral("title")).toString(), QStringLiteral("Board deck"));
        QCOMPARE(view.room()->workspace().title, QStringLiteral("Board deck"));
        QVERIFY(view.room()->isVisible());
    }

    void aCreationWithoutAWorkspaceReloadsAndStays()
    {
        service().answer("POST", QStringLiteral("/api/workspaces"), R"({"ok":true})");
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Empty);
        view.nameField()->setText(QStringLiteral("Garden"));
        view.create();
        QTRY_VERIFY(!view.isCreating());
        // Three requests: the first load, the POST, and the reload that follows an answer with no
        // workspace in it.
        QTRY_COMPARE(service().server.requestsTo(QStringLiteral("/api/workspaces")).size(), 3);
        QVERIFY(!view.room());
        QCOMPARE(view.problem(), QString());
    }

    void aFailedCreationOrOpenSaysSo()
    {
        seedThree();
        service().answer("POST", QStringLiteral("/api/workspaces"), R"({"error":"no"})", 500);
        service().answer("GET", QStringLiteral("/api/workspaces/ws-a"), R"({"error":"no"})", 500);
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Loaded);
        view.nameField()->setText(QStringLiteral("Garden"));
        view.create();
        QTRY_COMPARE(view.problem(), QStringLiteral("Couldn't open that workspace."));
        QVERIFY(!view.isCreating());
        // The typed name is not put back after a failure.
        QCOMPARE(view.nameField()->text(), QString());
        QTest::mouseClick(view.card(QStringLiteral("ws-a")), Qt::LeftButton, {}, QPoint(60, 60));
        QTRY_COMPARE(service().server.requestsTo(QStringLiteral("/api/workspaces/ws-a")).size(), 1);
        // The service logs the request before the view has its answer. The pause lets the failure
        // arrive, so that a room wrongly opened by it would be seen.
        QTest::qWait(50);
        QVERIFY(!view.room());
        QVERIFY(view.problemLabel()->isVisible());
    }

    void openingAndClosingARoom()
    {
        seedThree();
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Loaded);
        QTest::mouseClick(view.card(QStringLiteral("ws-c")), Qt::LeftButton, {}, QPoint(60, 60));
        QTRY_VERIFY(view.room());
        QCOMPARE(view.room()->workspace().id, QStringLiteral("ws-c"));
        QTRY_COMPARE(m_bindings.viewing()->label, QStringLiteral("Gamma"));
        // Added while the room is open, so the old list and the reloaded one can be told apart
        // after going back.
        m_standIn->add(QStringLiteral("ws-d"), QStringLiteral("Delta"), QString(), {},
            iso(QDateTime::currentDateTimeUtc()), std::nullopt);
        QTest::mouseClick(view.room()->header()->backButton(), Qt::LeftButton);
        QVERIFY(!view.room());
        // The list at once with the cards it had, then the reload.
        QCOMPARE(m_bindings.viewing()->detail, QStringLiteral("Their workspaces: Alpha, Beta, Gamma."));
        QTRY_COMPARE(shownTitles(), (QStringList { "Alpha", "Beta", "Gamma", "Delta" }));
        QCOMPARE(
            m_bindings.viewing()->detail, QStringLiteral("Their workspaces: Alpha, Beta, Gamma, Delta."));
    }

    // Cards are made as they come into view; one made late still shows the
    // question asked for it meanwhile.
    void cardsAreMadeAsTheyComeIntoView()
    {
        for (int index = 0; index < 60; ++index)
            m_standIn->add(QStringLiteral("ws-%1").arg(index), QStringLiteral("Workspace %1").arg(index),
                QString(), {}, iso(QDateTime::currentDateTimeUtc().addSecs(-60 * index)), std::nullopt);
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Loaded);
        // All sixty items are known to the list, though only the cards near the view have been
        // made.
        QCOMPARE(view.items().count(), 60);
        const QString first = view.items().idAt(0);
        const QString last = view.items().idAt(59);
        QVERIFY(view.card(first));
        QVERIFY(!view.card(last));
        QVERIFY(view.cardsInOrder().size() < 30);
        // There is no card for this id yet, so the question has to be kept by the view and handed
        // to the card when it is made.
        view.askDelete(last);
        QScrollBar* bar = view.findChild<QScrollArea*>()->verticalScrollBar();
        // Each retry scrolls to the end again, since the range can still change while the layout
        // settles. The comma expression yields the card, and the extra parentheses make it a
        // single macro argument.
        QTRY_VERIFY((bar->setValue(bar->maximum()), view.card(last)));
        QVERIFY(view.card(last)->isConfirming());
        // Cards that scroll out of view are dropped again, so a card pointer must not be kept
        // across scrolling.
        QVERIFY(!view.card(first));
    }

    void deletingAsksOnTheCardAndRemovesAtOnce()
    {
        seedThree();
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Loaded);
        // These pointers can be held because all three cards stay in view. After beta is confirmed
        // below it is not used again.
        WorkspaceCard* alpha = view.card(QStringLiteral("ws-a"));
        WorkspaceCard* beta = view.card(QStringLiteral("ws-b"));
        QTest::mouseClick(alpha->deleteButton(), Qt::LeftButton);
        QVERIFY(alpha->isConfirming());
        QCOMPARE(alpha->question()->text(), QStringLiteral("Delete “Alpha”?"));
        // Another card's question takes the place of the first.
        QTest::mouseClick(beta->deleteButton(), Qt::LeftButton);
        QVERIFY(!alpha->isConfirming());
        QVERIFY(beta->isConfirming());
        QVERIFY(!beta->deleteButton()->isVisible());
        QTest::mouseClick(beta->cancelButton(), Qt::LeftButton);
        QVERIFY(!beta->isConfirming());
        QCOMPARE(view.pendingDelete(), std::nullopt);

        QTest::mouseClick(beta->deleteButton(), Qt::LeftButton);
        QTest::mouseClick(beta->confirmButton(), Qt::LeftButton);
        // Checked without waiting: the card and its mention in the detail go before the service
        // has answered. The last line of the test waits for the deletion itself.
        QCOMPARE(shownTitles(), (QStringList { "Alpha", "Gamma" }));
        QCOMPARE(view.pendingDelete(), std::nullopt);
        QCOMPARE(m_bindings.viewing()->detail, QStringLiteral("Their workspaces: Alpha, Gamma."));
        QTRY_VERIFY(!m_standIn->find(QStringLiteral("ws-b")));
    }

    void aRefusedDeletionPutsTheCardBack()
    {
        seedThree();
        service().server.script("DELETE", QStringLiteral("/api/workspaces/ws-b"),
            fake::FakeReply::json(500, QJsonObject { { "error", "Not now." } }));
        WorkspacesView& view = show();
        QTRY_COMPARE(view.loader().state(), ListLoader::State::Loaded);
        view.askDelete(QStringLiteral("ws-b"));
        view.remove(QStringLiteral("ws-b"));
        QCOMPARE(shownTitles(), (QStringList { "Alpha", "Gamma" }));
        // First gone, then back once the refusal arrives, and in its old place between the other
        // two rather than at the end.
        QTRY_COMPARE(shownTitles(), (QStringList { "Alpha", "Beta", "Gamma" }));
        // Here the service's own error text is shown, where a failed load gives the app's general
        // sentence.
        QCOMPARE(view.problem(), QStringLiteral("Not now."));
        QCOMPARE(m_bindings.viewing()->detail, QStringLiteral("Their workspaces: Alpha, Beta, Gamma."));
    }
};

// Widgets need the QApplication, so it is made before the test object and, being declared first,
// is destroyed after it. The exit code is zero only when no test failed.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TestWorkspacesView test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_workspaces_view.moc"
