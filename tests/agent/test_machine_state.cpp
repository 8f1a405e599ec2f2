/*
 * Drives a MachineState through launch, pairing, registration, folder grants and tool imports,
 * against a service whose requests can be read back. Credentials and tools are put in place before
 * makeState(), because launching picks up what is stored; a test then calls the state and waits
 * for polls, signals or pending timers. The service is shared by the class and reset before each
 * test, while the clock and the state are new each time. The manual clock is not advanced here, so
 * a loop that has polled once stays in its pause, which keeps the poll counts exact.
 */
#include "agent/machine_state.h"
#include "agent/tools.h"
#include "agent_stand_in.h"
#include "manual_clock.h"
#include "recording_file_chooser.h"
#include "wait_for.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace wexa;
using namespace std::chrono_literals;
using fake::FakeAgentService;
using fake::FakeReply;
using PairResult = MachineState::PairResult;

namespace {

// Builds a complete tool around /bin/echo with one optional text argument, so it can go into the
// store or an import file as it is. Tests that use two tools of one name tell them apart by the
// description.
Tool echoTool(const QString& name, const QString& description = QStringLiteral("Says a word"))
{
    Tool tool;
    tool.name = name;
    tool.description = description;
    tool.executable = QStringLiteral("/bin/echo");
    tool.arguments = { QStringLiteral("{{word}}") };
    tool.args = { Tool::Arg { QStringLiteral("word"), QStringLiteral("text"), false, QStringLiteral("-") } };
    tool.reversible = true;
    tool.artifact = QStringLiteral("The word");
    return tool;
}

// Reduces tools to "name:description" in list order, so one comparison covers order, duplicates
// and which of two tools with the same name was kept. A tool "say" described as "new" becomes
// "say:new".
QStringList described(const QList<Tool>& tools)
{
    QStringList list;
    for (const Tool& tool : tools)
        list.append(tool.name + QLatin1Char(':') + tool.description);
    return list;
}

} // namespace

class TestMachineState : public QObject {
    Q_OBJECT

    std::unique_ptr<test::AgentStandIn> m_stand;
    // Replaced in init(). By then cleanup() has destroyed the state built on the previous clock,
    // so no state outlives the clock it was given.
    std::unique_ptr<test::ManualClock> m_clock;
    // Lives as long as the class, so init() has to clear it. Otherwise requests().first() could
    // return a request made by an earlier test.
    test::RecordingFileChooser m_chooser;
    std::unique_ptr<MachineState> m_state;
    // One folder for all tests, and files stay in it from one test to the next. A test that needs
    // a file to be absent must use a name nothing else writes.
    QTemporaryDir m_files;
    QNetworkAccessManager m_network;

    test::AgentStandIn& stand() { return *m_stand; }

    // Builds the state and returns once it has loaded. Anything that should be found at launch
    // must be stored before this call. A second call in the same test would destroy the state that
    // earlier references point to.
    MachineState& makeState()
    {
        m_state = std::make_unique<MachineState>(stand().agentKeychain, m_chooser, *m_clock);
        // Loading is asynchronous. Without this wait the checks that follow makeState() could run
        // before the stored credentials were read.
        QCoro::waitFor(m_state->loaded());
        return *m_state;
    }

    // Stores the credentials of a machine the service knows, as a pairing would.
    FakeAgentService::Machine storePaired(const QString& name = QStringLiteral("Test computer"))
    {
        // The service must know the machine first, because its key is what later polls present. No
        // code is exchanged: the three values go straight into the keychain through Pairing.
        const FakeAgentService::Machine machine = stand().agents.addMachine(name);
        Pairing pairing(stand().agentKeychain, m_network);
        const bool saved
            = test::waitFor(pairing.save(Pairing::Credentials { machine.apiKey, machine.id, machine.name }));
        // QVERIFY returns without a value when it fails, so it cannot be used in a function that
        // returns a machine. A failed save ends the whole run instead.
        if (!saved)
            qFatal("could not store credentials");
        return machine;
    }

    // Tests count these to tell one loop from two, and compare the first and last entry to see
    // which key each loop used.
    QList<fake::FakeRequest> polls() const
    {
        return m_stand->server.requestsTo(QStringLiteral("/api/agent/next"));
    }

    // The file is closed, and so flushed, when it goes out of scope, so the returned path names a
    // finished file. Truncating keeps a longer earlier file of the same name from leaving its tail
    // behind.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_files.path() + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { m_stand = std::make_unique<test::AgentStandIn>(); }
    void init()
    {
        stand().reset();
        m_clock = std::make_unique<test::ManualClock>();
        m_chooser.clear();
    }
    // The order matters: stop() asks the loop to end, the wait lets its last steps run while the
    // state and the clock still exist, and only then is the state destroyed. Qt calls this after a
    // failed test too, so there may be no state.
    void cleanup()
    {
        if (m_state)
            m_state->stop();
        QTest::qWait(50); // let stopped loops wind down
        m_state.reset();
    }
    void cleanupTestCase() { m_stand.reset(); }

    void launchWithStoredCredentialsStartsPolling()
    {
        const auto machine = storePaired();
        MachineState& state = makeState();
        // Launching is enough to begin work when credentials are stored; start() has not been
        // called yet.
        QVERIFY(state.working());
        QCOMPARE(state.machineName(), QStringLiteral("Test computer"));
        QCOMPARE(state.lastActivity(), QStringLiteral("Watching for work as Test computer"));
        QTRY_COMPARE(polls().size(), 1);
        QCOMPARE(polls().first().bearerToken(), machine.apiKey);

        // Started twice: still one loop.
        state.start();
        // One pending timer is one loop pausing after its first poll. A second loop would show up
        // as another timer and another poll.
        QTRY_COMPARE(m_clock->pending(), 1);
        QCOMPARE(polls().size(), 1);

        // The spy has to exist before stop(), or a loopEnded sent early would be missed and the
        // wait below would fail.
        QSignalSpy ended(&state, &MachineState::loopEnded);
        state.stop();
        // working() turns false at once, while the loop itself winds down later and reports that
        // with loopEnded. Only after that signal is the poll count final.
        QVERIFY(!state.working());
        QCOMPARE(state.lastActivity(), QStringLiteral("Paused"));
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(polls().size(), 1);
    }

    void withoutCredentialsNothingRuns()
    {
        MachineState& state = makeState();
        QVERIFY(!state.credentials());
        QCOMPARE(state.machineName(), QStringLiteral("This computer"));
        // Without credentials start() leaves the state idle, so working() stays false. stop() is
        // still allowed and sets the activity text.
        state.start();
        QVERIFY(!state.working());
        state.stop();
        QVERIFY(!state.working());
        QCOMPARE(state.lastActivity(), QStringLiteral("Paused"));
        // There is no event to wait for when nothing should happen, so the event loop runs for a
        // while to give an unwanted loop time to poll.
        QTest::qWait(50);
        QVERIFY(polls().isEmpty());
    }

    void pairingWhilePausedStartsWithTheNewCredentials()
    {
        storePaired(QStringLiteral("Old name"));
        MachineState& state = makeState();
        // The old loop's first poll reaches the stand-in and the loop ends
        // before the requests are cleared, so no late one is counted below.
        QTRY_COMPARE(polls().size(), 1);
        QSignalSpy ended(&state, &MachineState::loopEnded);
        state.stop();
        QTRY_COMPARE(ended.size(), 1);
        const QString code = stand().agents.issueCode(QStringLiteral("New name"));
        // From here the count starts at zero, so a size of 1 below can only be the new loop's
        // poll.
        stand().server.clearRequests();

        // A successful pairing starts work even though stop() had paused it. The poll must then
        // carry both the new key and the new machine id.
        QCOMPARE(test::waitFor(state.pair(code)), PairResult::Paired);
        QCOMPARE(state.machineName(), QStringLiteral("New name"));
        QVERIFY(state.working());
        QTRY_COMPARE(polls().size(), 1);
        QCOMPARE(polls().first().bearerToken(), state.credentials()->apiKey);
        QCOMPARE(polls().first().json().value(QStringLiteral("machineId")).toString(),
            state.credentials()->machineId);
    }

    void pairingWhileWorkingRestartsTheLoop()
    {
        const auto old = storePaired(QStringLiteral("Old name"));
        MachineState& state = makeState();
        // A pausing loop has already sent its first poll, so that poll is known to carry the old
        // key before the pairing changes it.
        QTRY_COMPARE(m_clock->pending(), 1); // the old loop pauses
        QSignalSpy ended(&state, &MachineState::loopEnded);

        QCOMPARE(test::waitFor(state.pair(stand().agents.issueCode(QStringLiteral("New name")))),
            PairResult::Paired);
        // The single loopEnded belongs to the old loop. working() is true because another loop has
        // taken over, and the two polls show the change: the first has the old key, the last the
        // new one.
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(state.working());
        QTRY_COMPARE(polls().size(), 2);
        QCOMPARE(polls().first().bearerToken(), old.apiKey);
        QCOMPARE(polls().last().bearerToken(), state.credentials()->apiKey);
        // If both machines had the same key, the two comparisons above would prove nothing.
        QVERIFY(state.credentials()->apiKey != old.apiKey);
    }

    void refusedCodeSetsTheProblemAndKeepsThePairing()
    {
        storePaired();
        MachineState& state = makeState();
        // auto makes a copy, so the comparison below is with the values from before the attempt.
        const auto before = state.credentials();
        // This code was not issued, so the service turns it down. The state keeps the credentials
        // it had and goes on working with them.
        QCOMPARE(test::waitFor(state.pair(QStringLiteral("NOPE-0000"))), PairResult::CodeRefused);
        QCOMPARE(state.problem(), MachineState::kCodeRefused);
        QCOMPARE(state.credentials(), before);
        QVERIFY(state.working());
    }

    void registeringThisComputerPairsIt()
    {
        MachineState& state = makeState();
        // One call does both steps: it asks /api/machines for a code in the name of the signed-in
        // user, then pairs with that code.
        QCoro::waitFor(state.registerThisMac(&stand().session));
        QCOMPARE(state.problem(), std::nullopt);

        const auto requests = stand().server.requestsTo(QStringLiteral("/api/machines"));
        QCOMPARE(requests.size(), 1);
        // The bearer token is looked up at the identity service, which gives the account it was
        // issued for. This checks who is asking without knowing the token beforehand.
        QCOMPARE(
            stand().identity.emailForIdToken(requests.first().bearerToken()), test::AgentStandIn::kEmail);
        QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/json"));
        // The extra parentheses keep the commas inside the braces from being read as separators
        // between macro arguments.
        QCOMPARE(requests.first().json(), (QJsonObject { { "name", MachineState::hostName() } }));
        // An empty host name would pass the comparisons on both sides, so it is ruled out
        // separately.
        QVERIFY(!MachineState::hostName().isEmpty());

        QVERIFY(state.credentials());
        QCOMPARE(state.machineName(), MachineState::hostName());
        QVERIFY(state.working());
        QTRY_COMPARE(polls().size(), 1);
    }

    void registrationThatDoesNotPair_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<FakeReply>("reply"); // status 0: the stand-in's own answer
        QTest::addColumn<QString>("problem");

        const QString notAuthorised = MachineState::kNotAuthorised;
        QTest::newRow("signed out") << false << FakeReply {} << notAuthorised;
        QTest::newRow("a server error")
            << true << FakeReply::json(500, QJsonObject { { "error", "down" } }) << notAuthorised;
        // A 201 is turned down although it carries a code, so success means status 200 and not the
        // whole 2xx range.
        QTest::newRow("another success status")
            << true << FakeReply::json(201, QJsonObject { { "code", "X" } }) << notAuthorised;
        QTest::newRow("no code") << true << FakeReply::json(200, QJsonObject {}) << notAuthorised;
        // The number 5 is not converted to the text "5".
        QTest::newRow("a code that is not text")
            << true << FakeReply::json(200, QJsonObject { { "code", 5 } }) << notAuthorised;
        QTest::newRow("not JSON") << true << FakeReply::text(200, "code") << notAuthorised;
        QTest::newRow("a dropped connection") << true << FakeReply::dropped() << notAuthorised;
        // Here registration itself works and the pairing after it is refused, so the problem is
        // the one a refused code gives, unlike in the other rows.
        QTest::newRow("a code that does not pair")
            << true << FakeReply::json(200, QJsonObject { { "code", "NOPE-0000" } })
            << MachineState::kCodeRefused;
    }
    void registrationThatDoesNotPair()
    {
        QFETCH(bool, signedIn);
        QFETCH(FakeReply, reply);
        QFETCH(QString, problem);
        // Without the refresh item the session has nothing to sign in with, which is what the
        // "signed out" row needs.
        if (!signedIn)
            stand().sessionKeychain.remove(Session::kRefreshAccount);
        if (reply.status != 200 || !reply.body.isEmpty() || reply.drop)
            stand().server.script("POST", QStringLiteral("/api/machines"), reply);

        MachineState& state = makeState();
        // The outcome is read from the state: a failed registration sets the problem, stores
        // nothing and starts no loop.
        QCoro::waitFor(state.registerThisMac(&stand().session));
        QCOMPARE(state.problem(), problem);
        QVERIFY(!state.credentials());
        QVERIFY(!state.working());
    }

    void grantingAFolder()
    {
        MachineState& state = makeState();
        QSignalSpy changed(&state, &MachineState::foldersChanged);
        // No value means the chooser was cancelled. Nothing is granted and no grants.json is
        // created, and foldersChanged stays silent: its count is still only 1 after the second,
        // successful attempt.
        m_chooser.answer(std::nullopt);
        QCoro::waitFor(state.grantFolder());
        QVERIFY(state.folders().isEmpty());
        QVERIFY(!QFile::exists(stand().agentFolder() + QStringLiteral("/grants.json")));

        m_chooser.answer(m_files.path());
        QCoro::waitFor(state.grantFolder());
        QCOMPARE(state.folders(), QStringList { m_files.path() });
        QCOMPARE(changed.size(), 1);

        // The cancelled attempt is recorded too, which makes two requests for one granted folder.
        QCOMPARE(m_chooser.requests().size(), 2);
        const FileChooser::Request request = m_chooser.requests().first();
        QCOMPARE(request.kind, FileChooser::Kind::Folder);
        QCOMPARE(request.prompt, QStringLiteral("Give Wexa this folder"));
        QCOMPARE(request.message,
            QStringLiteral("Wexa will be able to search and read inside this folder — and nowhere else."));
    }

    void addingToolDescriptions()
    {
        // Written before makeState(), so that both tools are already declared when the imports
        // begin.
        Tools::write(
            { echoTool(QStringLiteral("say"), QStringLiteral("old")), echoTool(QStringLiteral("other")) });
        MachineState& state = makeState();

        // One tool named like one declared: it replaces it, at the end.
        m_chooser.answer(writeFile(QStringLiteral("one.json"),
            QJsonDocument(echoTool(QStringLiteral("say"), QStringLiteral("new")).toJson()).toJson()));
        QCoro::waitFor(state.addTool());
        QCOMPARE(described(state.tools()), (QStringList { "other:Says a word", "say:new" }));

        // Several sharing a name: all of them stay.
        m_chooser.answer(writeFile(QStringLiteral("two.json"),
            QJsonDocument(QJsonArray { echoTool(QStringLiteral("twin"), QStringLiteral("1")).toJson(),
                              echoTool(QStringLiteral("twin"), QStringLiteral("2")).toJson() })
                .toJson()));
        // An import file may hold one tool or an array of them. Names are matched against the
        // tools declared before the import and not within the file, so "twin" appears twice.
        QCoro::waitFor(state.addTool());
        QCOMPARE(
            described(state.tools()), (QStringList { "other:Says a word", "say:new", "twin:1", "twin:2" }));
        // The store and the list in memory agree, order included, so a later load brings back the
        // same tools.
        QCOMPARE(Tools::read(), state.tools());

        const FileChooser::Request request = m_chooser.requests().first();
        QCOMPARE(request.kind, FileChooser::Kind::JsonFile);
        QCOMPARE(request.prompt, QStringLiteral("Permit"));
        QCOMPARE(request.message,
            QStringLiteral(
                "Choose a tool description. Wexa will be able to run this one program, with the arguments it "
                "declares — and nothing else."));
    }

    void toolDescriptionsThatDoNotImport()
    {
        Tools::write({ echoTool(QStringLiteral("say")) });
        MachineState& state = makeState();

        // A file that cannot be read leaves no message, unlike one that can be read but holds no
        // tool.
        m_chooser.answer(m_files.path() + QStringLiteral("/missing.json"));
        QCoro::waitFor(state.addTool());
        QCOMPARE(state.problem(), std::nullopt);

        // This is valid JSON, but it lacks what a tool needs beyond its name. The import sets the
        // problem and leaves the declared tools as they were.
        m_chooser.answer(writeFile(QStringLiteral("bad.json"), "{\"name\": \"half a tool\"}"));
        QCoro::waitFor(state.addTool());
        QCOMPARE(state.problem(), MachineState::kNotATool);
        QCOMPARE(described(state.tools()), QStringList { "say:Says a word" });

        // A later import that works leaves the message until a pairing clears it.
        m_chooser.answer(writeFile(
            QStringLiteral("good.json"), QJsonDocument(echoTool(QStringLiteral("b")).toJson()).toJson()));
        QCoro::waitFor(state.addTool());
        QCOMPARE(state.tools().size(), 2);
        QCOMPARE(state.problem(), MachineState::kNotATool);
    }

    void connectingTheBrowser()
    {
        MachineState& state = makeState();
        QVERIFY(!state.browserConnected());
        // Nothing is awaited here: the tool is in the list as soon as the call returns.
        state.connectBrowser();
        QVERIFY(state.browserConnected());
        QCOMPARE(state.tools(), QList<Tool> { MachineState::browserTool() });
        const QJsonObject browser = state.tools().first().toJson();
        QCOMPARE(browser.value(QStringLiteral("kind")).toString(), QStringLiteral("browser"));
        QCOMPARE(browser.value(QStringLiteral("timeout")).toInt(), 60);
        QCOMPARE(browser.value(QStringLiteral("args"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("description")),
            QJsonValue(QStringLiteral(
                "\"read\" to report what is on the page, or \"fields\" to list what can be filled in.")));

        // A tool of that name, whatever its kind, counts as the browser.
        Tools::write({ echoTool(QStringLiteral("browser")) });
        // The store was written without going through the state, so it has to be read again.
        // connectBrowser() then finds the name taken and adds nothing, and the echo tool remains
        // the single entry.
        QCoro::waitFor(state.reload());
        state.connectBrowser();
        QCOMPARE(described(state.tools()), QStringList { "browser:Says a word" });
    }

    void unreadableListIsKeptAsideAndSaid()
    {
        // Opening a file for writing does not create missing folders, so the folder has to be made
        // first.
        QDir().mkpath(stand().agentFolder());
        const QString store = Tools::store();
        QFile file(store);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The comma before the closing brace makes this invalid JSON, so none of the list can be
        // used.
        file.write("[{\"name\": \"typo\",}]");
        file.close();

        MachineState& state = makeState();
        // An unreadable list counts as no tools. Adding the browser then writes a new list, and by
        // that time the old file must have another name or its text would be lost.
        QVERIFY(state.tools().isEmpty());
        state.connectBrowser();
        // Dereferencing an empty optional is undefined, so its presence is checked before the text
        // is.
        QVERIFY(state.problem());
        QVERIFY2(
            state.problem()->contains(store + QStringLiteral(".unreadable-")), qPrintable(*state.problem()));
        // The end of the name is not known here, so the file is found by pattern. The message must
        // then give exactly the path that was found.
        const QStringList aside = QDir(stand().agentFolder())
                                      .entryList({ QStringLiteral("tools.json.unreadable-*") }, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY(state.problem()->contains(stand().agentFolder() + QLatin1Char('/') + aside.first()));
        QVERIFY(state.browserConnected());
    }

    void refusedKeyStopsWorkAndSaysSo()
    {
        storePaired();
        // The key is stored first and revoked afterwards, so launch finds complete credentials and
        // learns only from its first poll that they are refused.
        stand().agents.revokeKeys();
        MachineState& state = makeState();
        QTRY_VERIFY(!state.working());
        QCOMPARE(state.problem(), MachineState::kKeyRefused);
        // A refused key is not tried again: the loop stops after the one poll.
        QCOMPARE(polls().size(), 1);
    }

    void pausingWhileAToolRunsStillReportsIt()
    {
        // The test and the script meet through this path. The script makes "go.started" when it
        // runs and ends once "go" exists, so the test decides how long the tool takes.
        const QString go = m_files.path() + QStringLiteral("/go");
        Tool waiter = echoTool(QStringLiteral("wait"));
        waiter.executable = QStringLiteral("/bin/sh");
        // With sh -c, the first word after the script becomes $0 and the next becomes $1, so "sh"
        // is a filler and the path arrives as "$1".
        waiter.arguments = { QStringLiteral("-c"),
            QStringLiteral("touch \"$1.started\"; while [ ! -e \"$1\" ]; do sleep 0.05; done; echo finished"),
            QStringLiteral("sh"), go };
        // The script has no {{word}} placeholder, so the argument declared by echoTool() is
        // dropped.
        waiter.args.clear();
        Tools::write({ waiter });
        // The verb has to equal the tool's name. Tool, work item and credentials are all in place
        // before makeState(), because polling starts at launch.
        stand().agents.enqueue(QJsonObject {
            { "id", "i-1" }, { "verb", "wait" }, { "args", QJsonObject {} }, { "summary", "Wait" } });
        storePaired();

        MachineState& state = makeState();
        QSignalSpy ended(&state, &MachineState::loopEnded);
        // The tool is a real process, so its file is the sign that it is running when stop() is
        // called.
        QTRY_VERIFY(QFile::exists(go + QStringLiteral(".started")));
        state.stop();
        QVERIFY(!state.working());
        // Opening for writing creates the empty file, and the temporary closes it at the end of
        // the statement. The script then leaves its loop and exits with 0.
        QFile(go).open(QIODevice::WriteOnly);
        QTRY_COMPARE(ended.size(), 1);
        // Counted after loopEnded: a stopped loop still waits for the running tool and reports its
        // result before it ends.
        QCOMPARE(stand().agents.completions().size(), 1);
        QCOMPARE(stand().agents.completions().first().body.value(QStringLiteral("ok")), QJsonValue(true));
        // The loop does not ask for more work once the tool is done.
        QCOMPARE(polls().size(), 1);
    }
};

// Runs the tests without a GUI application, so no display is needed. The .moc file is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestMachineState)
#include "test_machine_state.moc"
