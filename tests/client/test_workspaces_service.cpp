#include "signed_in_service.h"

#include "client/workspaces_client.h"

#include "client/workspace_reply_reader.h"
#include "client/workspace_stream.h"
#include "fake_workspaces_service.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <algorithm>

using namespace wexa;
using namespace wexa::fake;
using namespace std::chrono_literals;
using Failure = WorkspacesClient::Failure;

// Has to stand at global scope, outside the namespace below, because the macro specialises a
// template that belongs to Qt.
Q_DECLARE_METATYPE(wexa::ServiceFailure)

namespace {

// The one text expected for a refused turn whatever its status, so it is compared as a whole
// failure and not searched for in a reply.
const QString kTurnFailed = QStringLiteral("I couldn't reach my thinking just now — try again.");
const QString kOpenFailed = QStringLiteral("Couldn't open that workspace.");

// The prefixes let both kinds of callback share one list, so a test can check their order relative
// to each other and not only their contents.
QString R(const QString& text) { return QStringLiteral("reply: ") + text; }
QString D(const QString& text) { return QStringLiteral("document: ") + text; }

// The callbacks of one turn, in the order they came.
struct Recorder {
    QStringList events;
    // The returned lambda holds a pointer to this recorder, so the recorder has to outlive the
    // turn. A local one is enough because turn() waits for the result before it returns.
    std::function<void(QString)> onReply()
    {
        return [this](QString text) { events << R(text); };
    }
    std::function<void(QString)> onDocument()
    {
        return [this](QString text) { events << D(text); };
    }
};

// Builds a reply sent in the given pieces with a short delay between them, so a row can decide
// where lines, the marker or a character are cut. Callers adjust the status, drop or delay
// afterwards.
FakeReply streamed(QList<QByteArray> chunks)
{
    FakeReply reply;
    reply.headers = { { "Content-Type", "text/plain; charset=utf-8" } };
    reply.chunks = std::move(chunks);
    reply.chunkDelay = 2ms;
    return reply;
}

// An entry that reads as a whole unless a caller spoils it: tests take a field out or pass an odd
// updatedAt to see which entries survive.
QJsonObject entry(const QString& id, const QJsonValue& updatedAt = QJsonValue::Undefined)
{
    QJsonObject object { { QStringLiteral("id"), id }, { QStringLiteral("title"), QStringLiteral("T ") + id },
        { QStringLiteral("snippet"), QString() },
        { QStringLiteral("createdAt"), QStringLiteral("2025-03-01T10:00:00Z") } };
    // Undefined means no key at all, while Null goes in as a JSON null. The two are different
    // inputs to the client, and the list test covers both.
    if (!updatedAt.isUndefined())
        object.insert(QStringLiteral("updatedAt"), updatedAt);
    return object;
}

} // namespace

// QTest pairs each slot with the one of the same name plus "_data" and runs it once per row, so
// renaming one of a pair without the other leaves the test without its rows.
class TestWorkspacesService : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    // Built on the server inside m_service, so it has to be created after it and destroyed before
    // it.
    std::unique_ptr<FakeWorkspacesService> m_standIn;

    test::SignedInService& service() { return *m_service; }
    // Makes a fresh client over the shared session for each call. As a temporary it lives to the
    // end of the full expression, which covers the surrounding waitFor, so the client is still
    // there while its request runs.
    WorkspacesClient workspaces() { return WorkspacesClient(service().session); }

    void script(const QByteArray& method, const QString& path, const QByteArray& body, int status = 200)
    {
        service().server.script(method, path, FakeReply::text(status, body, "application/json"));
    }

    Result<void, Failure> turn(const QString& id, const QString& message, Recorder& recorder)
    {
        return test::waitFor(
            workspaces().workspaceTurn(id, message, recorder.onReply(), recorder.onDocument()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<test::SignedInService>();
        m_standIn = std::make_unique<FakeWorkspacesService>(service().server);
        m_standIn->setLinePause(0ms);
    }
    // Runs before each data row as well as each test. Tests count on it: they read recorded
    // requests from index 0, and one of them removes the refresh token that later ones need.
    void init() { service().reset(); }
    void cleanupTestCase()
    {
        m_standIn.reset();
        m_service.reset();
    }

    void listsTheEntriesThatRead_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");

        QJsonObject noCreated = entry(QStringLiteral("b"));
        noCreated.remove(QStringLiteral("createdAt"));
        const auto list = [](const QJsonArray& entries) {
            return QJsonDocument(QJsonObject { { QStringLiteral("workspaces"), entries } }).toJson();
        };
        // One bad entry costs only itself: a, b and c are sent, b has no createdAt, and a and c
        // are still listed in order.
        QTest::newRow("an entry without createdAt is left out")
            << list({ entry(QStringLiteral("a")), noCreated, entry(QStringLiteral("c")) })
            << QStringList { "a", "c" };
        // Only c, with updatedAt 5, is dropped. No value and null both mean there is no update
        // time, but a value of the wrong type makes the entry unreadable.
        QTest::newRow("updatedAt missing or null reads, a number does not")
            << list({ entry(QStringLiteral("a")), entry(QStringLiteral("b"), QJsonValue::Null),
                   entry(QStringLiteral("c"), 5),
                   entry(QStringLiteral("d"), QStringLiteral("2025-03-02T10:00:00Z")) })
            << QStringList { "a", "b", "d" };
        // From here on the body has no usable list. Each row expects a successful, empty result
        // and not a failure, even when the body is not JSON.
        QTest::newRow("empty object") << QByteArray("{}") << QStringList();
        QTest::newRow("workspaces null") << QByteArray(R"({"workspaces":null})") << QStringList();
        QTest::newRow("workspaces not a list") << QByteArray(R"({"workspaces":{"id":"a"}})") << QStringList();
        QTest::newRow("not JSON") << QByteArray("<html>") << QStringList();
    }

    void listsTheEntriesThatRead()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        script("GET", QStringLiteral("/api/workspaces"), body);
        const auto listed = test::waitFor(workspaces().workspaces());
        QVERIFY(listed.ok());
        QStringList got;
        for (const WorkspaceLite& workspace : listed.value())
            got << workspace.id;
        QCOMPARE(got, ids);
    }

    // Stricter than the list: here one unreadable part fails the whole workspace. An empty
    // document is fine, as the first row shows, but a missing one is not, and neither is a single
    // message without text.
    void opensAWorkspaceOrFailsWithItsText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("opens");

        QTest::newRow("whole") << QByteArray(
            R"({"workspace":{"id":"w","title":"T","document":"","messages":[{"role":"user","text":"hi"}]}})")
                               << true;
        QTest::newRow("no document") << QByteArray(R"({"workspace":{"id":"w","title":"T","messages":[]}})")
                                     << false;
        QTest::newRow("a message without text") << QByteArray(
            R"({"workspace":{"id":"w","title":"T","document":"d","messages":[{"role":"user"}]}})")
                                                << false;
        QTest::newRow("no workspace") << QByteArray("{}") << false;
    }

    void opensAWorkspaceOrFailsWithItsText()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, opens);
        script("GET", QStringLiteral("/api/workspaces/w"), body);
        const auto opened = test::waitFor(workspaces().workspace(QStringLiteral("w")));
        if (opens) {
            QVERIFY(opened.ok());
            // value(0) gives a default message when the list is empty, so a lost message shows up
            // as a failed comparison and not as an access out of range.
            QCOMPARE(opened->messages.value(0).text, QStringLiteral("hi"));
        } else {
            // The reply itself came with status 200, so this failure and its text come from the
            // client finding the body unreadable.
            QCOMPARE(opened.error(), Failure::server(kOpenFailed));
        }
    }

    void createsAndGivesTheNewId_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("id");

        QTest::newRow("whole entry") << QJsonDocument(
            QJsonObject { { QStringLiteral("workspace"), entry(QStringLiteral("n")) } })
                                            .toJson()
                                     << std::optional(QStringLiteral("n"));
        // A reply without a readable entry still counts as a successful request, only with no id.
        // Callers therefore have to check the optional as well as ok().
        QTest::newRow("null") << QByteArray(R"({"workspace":null})") << std::optional<QString>();
        QTest::newRow("missing") << QByteArray("{}") << std::optional<QString>();
        QTest::newRow("id and title only")
            << QByteArray(R"({"workspace":{"id":"n","title":"T"}})") << std::optional<QString>();
    }

    void createsAndGivesTheNewId()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, id);
        script("POST", QStringLiteral("/api/workspaces"), body);
        const auto created = test::waitFor(workspaces().newWorkspace(QStringLiteral("  Plans ")));
        QVERIFY(created.ok());
        QCOMPARE(created.value(), id);
        // The title goes out exactly as given, spaces included. The outer parentheses keep the
        // commas inside the braces from being taken as separators of macro arguments.
        QCOMPARE(service().serviceRequests().value(0).json(),
            (QJsonObject { { QStringLiteral("title"), QStringLiteral("  Plans ") } }));
    }

    // One segment whatever the id holds; the change requests carry their JSON.
    void sendsChangesToTheWorkspaceItself()
    {
        // Each of these characters would change the meaning of a URL if sent raw: the slash would
        // add a segment, "?" would start a query, "#" a fragment and "%" an escape.
        const QString id = QStringLiteral("a/b c?#%");
        const QString path = QStringLiteral("/api/workspaces/a/b c?#%");
        const QByteArray target = "/api/workspaces/a%2Fb%20c%3F%23%25";
        service().server.script("DELETE", path, FakeReply::text(204, {}));
        // One PATCH script answers both the rename and the save, which share a path and differ
        // only in their JSON.
        service().server.script("PATCH", path, FakeReply::text(200, "{}"));

        QVERIFY(test::waitFor(workspaces().deleteWorkspace(id)).ok());
        QVERIFY(test::waitFor(workspaces().renameWorkspace(id, QStringLiteral("New name"))).ok());
        QVERIFY(test::waitFor(workspaces().saveWorkspaceDocument(id, QStringLiteral("# Doc\n"))).ok());

        const auto requests = service().serviceRequests();
        QCOMPARE(requests.size(), 3);
        for (const FakeRequest& request : requests) {
            // The raw target is the real check. The decoded path looks the same whether or not the
            // slash was escaped, so comparing it alone would miss an id split into two segments.
            QCOMPARE(request.target, target);
            QCOMPARE(request.path, path);
        }
        QCOMPARE(requests[0].method, QByteArray("DELETE"));
        // The delete carries an empty JSON object, not an empty body.
        QCOMPARE(requests[0].body, QByteArray("{}"));
        QCOMPARE(requests[1].method, QByteArray("PATCH"));
        QCOMPARE(
            requests[1].json(), (QJsonObject { { QStringLiteral("title"), QStringLiteral("New name") } }));
        // Each PATCH holds just the field it changes, so a save does not send a title and a rename
        // does not send the document.
        QCOMPARE(
            requests[2].json(), (QJsonObject { { QStringLiteral("document"), QStringLiteral("# Doc\n") } }));
    }

    // An error text in the reply is passed on as the server's own, while a 403 means signed out.
    // Turns treat a 403 differently, see refusedTurnsGiveTheirOwnText.
    void changesFailAsTheirRequestsDo()
    {
        script("DELETE", QStringLiteral("/api/workspaces/w"), "{\"error\":\"It's gone.\"}", 404);
        script("PATCH", QStringLiteral("/api/workspaces/w"), {}, 403);
        QCOMPARE(test::waitFor(workspaces().deleteWorkspace(QStringLiteral("w"))).error(),
            Failure::server(QStringLiteral("It's gone.")));
        QCOMPARE(
            test::waitFor(workspaces().renameWorkspace(QStringLiteral("w"), QStringLiteral("x"))).error(),
            Failure::signedOut());
    }

    // Each finished line brings a reply callback, followed by a document callback once the marker
    // has been seen. Both carry the whole text so far, not the new part. In the first row the
    // marker line gives the plan again and "\n", the rest of its own line, and the heading line
    // then gives the plan and "\n## Heading\n".
    void streamsTheReplyLineByLine_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("events");

        const QString plan = QStringLiteral("The plan is ready.");
        QTest::newRow("a sentence, the marker, a heading")
            << QList<QByteArray> { "The plan is ready.\n", "@@@WEXA_DOCUMENT@@@\n", "## Heading\n" }
            << QStringList { R(plan), R(plan), D("\n"), R(plan), D("\n## Heading\n") };
        QTest::newRow("lines and the marker cut anywhere")
            << QList<QByteArray> { "The plan ", "is ready.\n@@@WEXA_DOC", "UMENT@@@\n## Head", "ing\n" }
            << QStringList { R(plan), R(plan), D("\n"), R(plan), D("\n## Heading\n") };
        QTest::newRow("the marker first")
            << QList<QByteArray> { "@@@WEXA_DOCUMENT@@@\n" } << QStringList { R(""), D("\n") };
        // The space before the marker goes because the reply is trimmed; the document is passed on
        // untrimmed.
        QTest::newRow("text on the marker's line goes either side")
            << QList<QByteArray> { "Done @@@WEXA_DOCUMENT@@@# Title\n" }
            << QStringList { R("Done"), D("# Title\n") };
        QTest::newRow("a second marker is document text")
            << QList<QByteArray> { "A\n@@@WEXA_DOCUMENT@@@\nx @@@WEXA_DOCUMENT@@@ y\n" }
            << QStringList { R("A"), R("A"), D("\n"), R("A"), D("\nx @@@WEXA_DOCUMENT@@@ y\n") };
        // Seven lines make seven reply events, and the last four also bring a document. The blank
        // line after "Para one" is trimmed away at first and shows up only once "Para two" follows
        // it.
        QTest::newRow("blank lines are kept for Markdown")
            << QList<QByteArray> { "Para one\n\nPara two\n@@@WEXA_DOCUMENT@@@\n# T\n\nText\n" }
            << QStringList { R("Para one"), R("Para one"), R("Para one\n\nPara two"),
                   R("Para one\n\nPara two"), D("\n"), R("Para one\n\nPara two"), D("\n# T\n"),
                   R("Para one\n\nPara two"), D("\n# T\n\n"), R("Para one\n\nPara two"),
                   D("\n# T\n\nText\n") };
        // The end of the body completes the last line, and a line break is added, so "last"
        // arrives as "last\n".
        QTest::newRow("a last line without its line break")
            << QList<QByteArray> { "Reply\n@@@WEXA_DOCUMENT@@@\nlast" }
            << QStringList { R("Reply"), R("Reply"), D("\n"), R("Reply"), D("\nlast\n") };
        // Trimming applies to the whole reply, not to each line: the two spaces after "Hello"
        // vanish while it is last and are back once "world" follows.
        QTest::newRow("the reply is trimmed at both ends") << QList<QByteArray> { "\n \t\n  Hello  \n\n",
            "world \n" } << QStringList { R(""), R(""), R("Hello"), R("Hello"), R("Hello  \n\nworld") };
        QTest::newRow("CR LF line ends")
            << QList<QByteArray> { "a\r\nb\r\n@@@WEXA_DOCUMENT@@@\r\nc\r\n" }
            << QStringList { R("a"), R("a\nb"), R("a\nb"), D("\n"), R("a\nb"), D("\nc\n") };
        // The cuts fall inside the two-byte é and the three-byte ☕. A single event is expected,
        // since nothing is passed on before the line break.
        QTest::newRow("a character cut between pieces")
            << QList<QByteArray> { "Caf\xc3", "\xa9 \xe2\x98", "\x95\n" } << QStringList { R("Café ☕") };
        QTest::newRow("no marker, no document") << QList<QByteArray> { "Only talk.\n",
            "More talk." } << QStringList { R("Only talk."), R("Only talk.\nMore talk.") };
        QTest::newRow("an empty body") << QList<QByteArray>() << QStringList();
    }

    void streamsTheReplyLineByLine()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, events);
        service().server.script("POST", QStringLiteral("/api/workspaces/w/message"), streamed(chunks));
        Recorder recorder;
        const auto result = turn(QStringLiteral("w"), QStringLiteral("Plan it"), recorder);
        QVERIFY(result.ok());
        QCOMPARE(recorder.events, events);

        const FakeRequest request = service().serviceRequests().value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.json(), (QJsonObject { { QStringLiteral("message"), QStringLiteral("Plan it") } }));
    }

    // However the bytes arrive, the same lines reach the callbacks.
    void readsTheSameByteByByte_data() { streamsTheReplyLineByLine_data(); }
    // Feeds the reader directly, without a server, and expects the events of the streaming test.
    // This makes each possible cut happen, where the rows above try only a few.
    void readsTheSameByteByByte()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, events);
        Recorder recorder;
        WorkspaceReplyReader reader;
        // Drains the lines that are ready and reports them in the order a turn does, reply first
        // and document only after the marker.
        const auto readLines = [&] {
            while (reader.readLine()) {
                recorder.onReply()(reader.reply());
                if (reader.hasDocument())
                    recorder.onDocument()(reader.document());
            }
        };
        const QByteArray body = chunks.join();
        for (qsizetype i = 0; i < body.size(); ++i) {
            reader.feed(body.sliced(i, 1));
            readLines();
        }
        // Releases a last line that has no line break, which is why the lines have to be drained
        // once more after it. Without this the rows ending in "last" and "More talk." would lose
        // an event.
        reader.finish();
        readLines();
        QCOMPARE(recorder.events, events);
    }

    void refusedTurnsGiveTheirOwnText_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
    }

    void refusedTurnsGiveTheirOwnText()
    {
        QFETCH(int, status);
        // The body would read as a proper stream with a marker, and it also holds an error text.
        // Neither may reach the caller, which shows that the status decides before any line is
        // passed on.
        FakeReply reply = streamed({ "{\"error\":\"no\"}\n", "@@@WEXA_DOCUMENT@@@\n" });
        reply.status = status;
        service().server.script("POST", QStringLiteral("/api/workspaces/w/message"), reply);
        Recorder recorder;
        QCOMPARE(
            turn(QStringLiteral("w"), QStringLiteral("m"), recorder).error(), Failure::server(kTurnFailed));
        QVERIFY(recorder.events.isEmpty());
    }

    void aTurnWithoutATokenSendsNothing()
    {
        // With no refresh token the turn has to fail as signed out before any request goes to the
        // service.
        service().keychain.remove(Session::kRefreshAccount);
        Recorder recorder;
        QCOMPARE(turn(QStringLiteral("w"), QStringLiteral("m"), recorder).error(), Failure::signedOut());
        QVERIFY(service().serviceRequests().isEmpty());
    }

    void aLostConnectionIsTheNetworksOwnError()
    {
        // Two lines and the marker line are complete; "# D" and "oc" form a line that never ends.
        // When a body ends normally such a line is still passed on, but after a dropped connection
        // it is not.
        FakeReply reply = streamed({ "Line one\n", "Line two\n@@@WEXA_DOCUMENT@@@\n# D", "oc" });
        reply.drop = true;
        service().server.script("POST", QStringLiteral("/api/workspaces/w/message"), reply);
        Recorder recorder;
        const auto result = turn(QStringLiteral("w"), QStringLiteral("m"), recorder);

        QVERIFY(!result.ok());
        // The wording comes from the network layer, so only the kind and the presence of a text
        // are checked.
        QCOMPARE(result.error().kind(), Failure::Kind::System);
        QVERIFY(!result.error().text().isEmpty());
        // The lines that came stand; the broken last one is not passed on.
        QCOMPARE(recorder.events,
            (QStringList { R("Line one"), R("Line one\nLine two"), R("Line one\nLine two"), D("\n") }));
    }

    // The workspace room shows each line as it comes, not at the end.
    void callbacksComeWhileTheReplyStreams()
    {
        FakeReply reply = streamed({ "one\n", "two\n", "three\n", "four\n", "five\n" });
        reply.chunkDelay = 60ms;
        service().server.script("POST", QStringLiteral("/api/workspaces/w/message"), reply);
        QElapsedTimer clock;
        clock.start();
        QList<qint64> arrivals;
        // The document callback can stay empty because this reply has no marker.
        const auto result = test::waitFor(workspaces().workspaceTurn(
            QStringLiteral("w"), QStringLiteral("m"), [&](QString) { arrivals << clock.elapsed(); }, {}));
        QVERIFY(result.ok());
        QCOMPARE(arrivals.size(), 5);
        // Five lines have four gaps of 60 ms, about 240 ms from first to last. Asking for 180
        // leaves one gap of slack, while lines held back to the end would arrive almost together.
        QVERIFY2(arrivals.last() - arrivals.first() >= 180,
            qPrintable(QString::number(arrivals.last() - arrivals.first())));
    }

    // A full round through list, turns, rename, save, open, create and delete. The order counts,
    // as later checks rest on the state that earlier calls left behind.
    void theStandInKeepsWhatTheClientChanges()
    {
        const QString base = QStringLiteral("# Plan\n\nIntro\n\n## Budget\n1,000\n");
        // The id holds a slash, so each call below also depends on it being escaped into one
        // segment.
        const QString id = m_standIn->add(QStringLiteral("ws/1"), QStringLiteral("Plan"), base);

        const auto listed = test::waitFor(workspaces().workspaces());
        QVERIFY(listed.ok());
        QVERIFY(std::any_of(listed->begin(), listed->end(),
            [&](const WorkspaceLite& w) { return w.id == id && w.snippet == "Intro"; }));

        // Three turns: an update of sections, a whole document, "UNCHANGED".
        QString document = base;
        for (int round = 0; round < 3; ++round) {
            // Declared inside the loop so that a round cannot pass with text left from the round
            // before. Each callback overwrites the last, which is enough because each carries the
            // whole text so far.
            QString lastDocument;
            QString lastReply;
            const auto result = test::waitFor(workspaces().workspaceTurn(
                id, QStringLiteral("Add the tiles"), [&](QString text) { lastReply = text; },
                [&](QString text) { lastDocument = text; }));
            QVERIFY(result.ok());
            QVERIFY(!lastReply.isEmpty());
            document = WorkspaceStream::apply(document, lastDocument);
            QCOMPARE(m_standIn->find(id)->document, document);
        }
        QVERIFY(document.contains(QStringLiteral("## Latest request\n> Add the tiles")));
        // The budget section was in the starting document and has to survive the turns that
        // changed other sections.
        QVERIFY(document.contains(QStringLiteral("## Budget\n1,000")));

        QVERIFY(test::waitFor(workspaces().renameWorkspace(id, QStringLiteral("Kitchen"))).ok());
        QVERIFY(test::waitFor(workspaces().saveWorkspaceDocument(id, QStringLiteral("# By hand"))).ok());
        const auto opened = test::waitFor(workspaces().workspace(id));
        QVERIFY(opened.ok());
        QCOMPARE(opened->title, QStringLiteral("Kitchen"));
        QCOMPARE(opened->document, QStringLiteral("# By hand"));
        // Three turns with one user message and one answer each make six; the rename and the save
        // by hand add none.
        QCOMPARE(opened->messages.size(), 6);
        QCOMPARE(opened->messages.first(),
            (WorkspaceMessage { QStringLiteral("user"), QStringLiteral("Add the tiles") }));

        const auto created = test::waitFor(workspaces().newWorkspace(QStringLiteral("Garden")));
        // Checks the optional too, because the id is dereferenced further down.
        QVERIFY(created.ok() && created.value());
        QVERIFY(test::waitFor(workspaces().deleteWorkspace(id)).ok());
        const auto after = test::waitFor(workspaces().workspaces());
        QVERIFY(
            std::none_of(after->begin(), after->end(), [&](const WorkspaceLite& w) { return w.id == id; }));
        QVERIFY(std::any_of(
            after->begin(), after->end(), [&](const WorkspaceLite& w) { return w.id == *created.value(); }));
        // A different text from kOpenFailed, which is expected when a reply arrives but cannot be
        // read as a workspace.
        QCOMPARE(test::waitFor(workspaces().workspace(id)).error(),
            Failure::server(QStringLiteral("Wexa couldn't fetch that.")));
    }
};

// Provides a QCoreApplication, so events can be processed without a display. The include after it
// is needed because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_GUILESS_MAIN(TestWorkspacesService)
#include "test_workspaces_service.moc"
