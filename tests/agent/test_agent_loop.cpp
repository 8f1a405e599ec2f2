/*
 * Runs the agent's poll loop against a fake service, which queues intents and records the requests
 * and completions it receives, and a manual clock, so that long pauses pass as soon as a test
 * advances them. Tests call next() for a bare poll, tick() for one round of poll, work and report,
 * or run() for the loop itself, held in a Pending while the test steers it. The tools on file and
 * the browser hook are shared state and are set before the agent runs. Log lines are read back
 * from captured stderr.
 */
#include "agent/agent.h"
#include "agent/agent_log.h"
#include "agent/tools.h"
#include "agent_stand_in.h"
#include "manual_clock.h"
#include "pending.h"
#include "stderr_capture.h"
#include "wait_for.h"

#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace wexa;
using namespace std::chrono_literals;
using fake::FakeAgentService;
using fake::FakeReply;
using Args = QMap<QString, QString>;

namespace {

// Runs echo with a single argument made of the prefix and the word sent. With the prefix "first "
// and the word hi that argument is "first hi", and echo prints it with a line break after it. The
// prefix lets a test tell apart two tools that share a name.
Tool echoTool(const QString& name, const QString& prefix = {})
{
    Tool tool;
    tool.name = name;
    tool.description = QStringLiteral("Says a word");
    tool.executable = QStringLiteral("/bin/echo");
    tool.arguments = { prefix + QStringLiteral("{{word}}") };
    tool.args
        = { Tool::Arg { QStringLiteral("word"), QStringLiteral("text"), true, QStringLiteral("The word") } };
    tool.reversible = true;
    tool.artifact = QStringLiteral("The word");
    return tool;
}

// Starts from echoTool() and empties the program fields, since a tool of this kind is answered by
// the hook given to Agent::setBrowser(). It declares no arguments either, which lets a test see
// undeclared ones reach the hook.
Tool browserKindTool(const QString& name)
{
    Tool tool = echoTool(name);
    tool.kind = Tool::kBrowserKind;
    tool.executable.clear();
    tool.arguments.clear();
    tool.args.clear();
    return tool;
}

// The args object is present even when no arguments are given, and the summary is filled in
// because an intent without one counts as no work. pollsThatBringNoWork_data() spoils the result
// in single fields to get some of its bad replies.
QJsonObject intent(const QString& id, const QString& verb, const Args& args = {})
{
    QJsonObject argObject;
    for (auto it = args.cbegin(); it != args.cend(); ++it)
        argObject.insert(it.key(), it.value());
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("verb"), verb },
        { QStringLiteral("args"), argObject },
        { QStringLiteral("summary"), QStringLiteral("Something to do") } };
}

// The agent's own lines, without the prefix and the time of day.
QStringList agentLines(test::StderrCapture& capture)
{
    // The time is one run of non-blanks with an optional AM or PM after it, so both clock styles
    // match: "[wexa-agent] 13:05:09 done say" and "[wexa-agent] 1:05:09 PM done say" each give
    // "done say".
    static const QRegularExpression line(QStringLiteral("^\\[wexa-agent\\] \\S+(?: [AP]M)? (.*)$"));
    QStringList lines;
    // Lines without the agent's prefix are dropped here, so a test that must notice stray output
    // has to count capture.lines() as well.
    for (const QByteArray& raw : capture.lines()) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(raw));
        if (match.hasMatch())
            lines.append(match.captured(1));
    }
    return lines;
}

} // namespace

class TestAgentLoop : public QObject {
    Q_OBJECT

    std::unique_ptr<test::AgentStandIn> m_stand;
    // The agent's pauses and its browser bound run on this clock and end when a test calls
    // advance(). pending() counts timers that have not fired, including one whose wait was
    // cancelled, and requested() lists the waits asked for.
    std::unique_ptr<test::ManualClock> m_clock;
    // The machine registered with the service for the current test. Its id goes into the poll and
    // its key into the Authorization header.
    FakeAgentService::Machine m_machine;

    test::AgentStandIn& stand() { return *m_stand; }

    // An empty machineId means the registered machine. Another id is still sent with the
    // registered machine's key, which is how refusedKeyStopsTheLoop() gets a key that does not fit
    // the id.
    std::unique_ptr<Agent> makeAgent(const QString& machineId = {})
    {
        return std::make_unique<Agent>(
            Agent::Settings { stand().server.baseUrl(), m_machine.apiKey,
                machineId.isEmpty() ? m_machine.id : machineId, QStringLiteral("9.9") },
            *m_clock);
    }

    // Counts polls as the service receives them, so a poll is counted while its reply is still
    // outstanding, and also when it is refused.
    int polls() const { return int(m_stand->server.requestsTo(QStringLiteral("/api/agent/next")).size()); }

private Q_SLOTS:
    void initTestCase() { m_stand = std::make_unique<test::AgentStandIn>(); }
    void init()
    {
        stand().reset();
        m_clock = std::make_unique<test::ManualClock>();
        m_machine = stand().agents.addMachine(QStringLiteral("Test computer"));
        // The hook is static and outlives a test. A failed QCOMPARE or QVERIFY returns at once and
        // skips the reset at the end of that test, which would leave a hook with references to
        // locals that are gone, so it is cleared here too.
        Agent::setBrowser(nullptr);
    }
    void cleanupTestCase() { m_stand.reset(); }

    void pollCarriesTheMachineKeyAndTheManifest()
    {
        Tools::write({ echoTool(QStringLiteral("say")) });
        auto agent = makeAgent();
        // next() brings back an intent or nothing. None is queued here, so the result is empty and
        // the request itself is what gets examined.
        QVERIFY(!test::waitFor(agent->next()));

        const auto requests = stand().server.requestsTo(QStringLiteral("/api/agent/next"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().header("Authorization"), "Bearer " + m_machine.apiKey.toUtf8());
        QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/json"));
        const QJsonObject expected { { QStringLiteral("machineId"), m_machine.id },
            { QStringLiteral("agentVersion"), QStringLiteral("9.9") },
            { QStringLiteral("manifest"),
                QJsonObject { { QStringLiteral("tools"),
                    QJsonArray { echoTool(QStringLiteral("say")).manifestElement() } } } } };
        // The whole body is compared, so a field too many fails as much as a missing one. The
        // manifest has to match what manifestElement() gives for the tool just written.
        QCOMPARE(requests.first().json(), expected);
    }

    void idlePausesGrowAndWorkResetsThem()
    {
        Tools::write({ echoTool(QStringLiteral("say")) });
        auto agent = makeAgent();
        // The loop moves on while a QTRY macro or qWait() runs the event loop. Between those calls
        // the test can look at the clock and the service without anything changing under it.
        test::Pending<void> loop(agent->run());
        int expectedPolls = 0;
        // Empty polls lengthen the pause by 5 seconds, from 10 up to 35, and the second 35s shows
        // that it stops growing there. The first poll goes out without a pause before it, so at
        // pause number n there have been n polls.
        for (const auto pause : { 10s, 15s, 20s, 25s, 30s, 35s, 35s }) {
            // Waits until the loop has asked for its next pause, as advancing earlier would find
            // no timer to fire. A count of exactly 1 also shows that the previous pause left no
            // timer behind.
            QTRY_COMPARE(m_clock->pending(), 1);
            QCOMPARE(m_clock->nextDelay(), pause);
            QCOMPARE(polls(), ++expectedPolls);
            // The seventh pause is left pending so that work can be queued before the eighth poll
            // goes out. The 35s advanced after the loop ends it.
            if (pause != 35s || expectedPolls != 7)
                m_clock->advance(pause);
        }
        // Work comes: the next poll follows 2 seconds after it, and the idle
        // pauses start again at 10 seconds.
        stand().agents.enqueue(intent(QStringLiteral("i-1"), QStringLiteral("say"), { { "word", "hi" } }));
        m_clock->advance(35s);
        QTRY_COMPARE(stand().agents.completions().size(), 1);
        QTRY_COMPARE(m_clock->pending(), 1);
        QCOMPARE(m_clock->nextDelay(), 2s);
        m_clock->advance(2s);
        // Poll 8 brought the intent and poll 9 came back empty. That makes one idle poll in a row,
        // so the pause is back at 10 seconds and the streak is 1.
        QTRY_COMPARE(polls(), 9);
        QTRY_COMPARE(m_clock->pending(), 1);
        QCOMPARE(m_clock->nextDelay(), 10s);
        QCOMPARE(agent->idleStreak(), 1);

        agent->cancel();
        QTRY_VERIFY(loop.done());
    }

    // The clock is not advanced in this test, so the loop can end only because cancel() wakes it
    // from its pause.
    void cancellingEndsAPauseAtOnce()
    {
        auto agent = makeAgent();
        test::Pending<void> loop(agent->run());
        QTRY_COMPARE(m_clock->pending(), 1);
        agent->cancel();
        QTRY_VERIFY(loop.done());
        QCOMPARE(m_clock->pending(), 1); // the pause's timer never fired
        QCOMPARE(polls(), 1);
    }

    void cancellingAbandonsAPollUnderWay()
    {
        FakeReply slow = FakeReply::json(200, QJsonObject { { QStringLiteral("intent"), QJsonValue::Null } });
        // This delay is far longer than the 3 seconds allowed for the loop to end, so the test
        // passes only if cancel() drops the request instead of waiting for the reply.
        slow.delay = 20s;
        stand().server.script("POST", QStringLiteral("/api/agent/next"), slow);
        auto agent = makeAgent();
        test::Pending<void> loop(agent->run());
        QTRY_COMPARE(polls(), 1);
        agent->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(loop.done(), 3000);
        // No pause was asked for, so the abandoned poll is not taken for an empty one with a wait
        // after it.
        QCOMPARE(m_clock->requested().size(), 0);
        stand().server.clearScripts();
    }

    // Each row holds the tools on file, the intent sent, the exact body reported and the agent's
    // log lines. A success carries an artifact and a failure an error, but the service gets an
    // answer in every row.
    void intentsAreCarriedOutAndReported_data()
    {
        QTest::addColumn<QList<Tool>>("tools");
        QTest::addColumn<QJsonObject>("intent");
        QTest::addColumn<QJsonObject>("completion");
        QTest::addColumn<QStringList>("log");

        const QList<Tool> say { echoTool(QStringLiteral("say")) };
        QTest::newRow("a program that succeeds")
            << say << intent("i-1", "say", { { "word", "hi" } })
            << QJsonObject { { "intentId", "i-1" }, { "ok", true },
                   { "artifact", QJsonObject { { "output", "hi\n" }, { "ran", "say" } } } }
            << QStringList { "claimed say (i-1)", "done say" };
        // echoTool() declares word as required, so the error names the missing argument and no
        // artifact is reported.
        QTest::newRow("a program that does not get its argument")
            << say << intent("i-2", "say")
            << QJsonObject { { "intentId", "i-2" }, { "ok", false }, { "error", "Missing word." } }
            << QStringList { "claimed say (i-2)", "failed say: Missing word." };
        // A verb that matches no tool logs its claim and nothing more. A failed line follows when
        // the tool was found but the work could not be done, as in the row above.
        QTest::newRow("a verb no tool has")
            << say << intent("i-3", "paint")
            << QJsonObject { { "intentId", "i-3" }, { "ok", false },
                   { "error", "This machine hasn't been given anything called paint." } }
            << QStringList { "claimed paint (i-3)" };
        // Names are compared with their case, so Say does not find the tool say. The error repeats
        // the verb as it was sent.
        QTest::newRow("a verb in another case")
            << say << intent("i-4", "Say", { { "word", "hi" } })
            << QJsonObject { { "intentId", "i-4" }, { "ok", false },
                   { "error", "This machine hasn't been given anything called Say." } }
            << QStringList { "claimed Say (i-4)" };
        // Both tools are called say, and the prefix tells which one ran: "first hi" in the output
        // means that the earlier one in the list wins.
        QTest::newRow("the first of two tools of one name")
            << QList<Tool> { echoTool(QStringLiteral("say"), QStringLiteral("first ")),
                   echoTool(QStringLiteral("say"), QStringLiteral("second ")) }
            << intent("i-5", "say", { { "word", "hi" } })
            << QJsonObject { { "intentId", "i-5" }, { "ok", true },
                   { "artifact", QJsonObject { { "output", "first hi\n" }, { "ran", "say" } } } }
            << QStringList { "claimed say (i-5)", "done say" };
        // init() has cleared the hook, so the tool is found but nothing can serve it. Unlike an
        // unknown verb this leaves a failed line in the log.
        QTest::newRow("a browser tool before the browser is installed")
            << QList<Tool> { browserKindTool(QStringLiteral("pages")) }
            << intent("i-6", "pages", { { "url", "https://a.test" } })
            << QJsonObject { { "intentId", "i-6" }, { "ok", false },
                   { "error", "The browser isn't available on this machine right now." } }
            << QStringList { "claimed pages (i-6)",
                   "failed pages: The browser isn't available on this machine right now." };
        QTest::newRow("no tools file")
            << QList<Tool> {} << intent("i-7", "say")
            << QJsonObject { { "intentId", "i-7" }, { "ok", false },
                   { "error", "This machine hasn't been given anything called say." } }
            << QStringList { "claimed say (i-7)" };
    }
    void intentsAreCarriedOutAndReported()
    {
        QFETCH(QList<Tool>, tools);
        QFETCH(QJsonObject, intent);
        QFETCH(QJsonObject, completion);
        QFETCH(QStringList, log);
        // An empty list means that nothing is written, which is not the same as writing a file
        // that holds no tools.
        if (!tools.isEmpty())
            Tools::write(tools);
        stand().agents.enqueue(intent);

        test::StderrCapture capture;
        auto agent = makeAgent();
        // tick() gives true once an intent was taken, whether or not the work succeeded, so the
        // failing rows pass this check as well.
        QVERIFY(test::waitFor(agent->tick()));
        capture.restore();

        const auto completions = stand().agents.completions();
        QCOMPARE(completions.size(), 1);
        QCOMPARE(completions.first().body, completion);
        QCOMPARE(completions.first().machineId, m_machine.id);
        QCOMPARE(agentLines(capture), log);
    }

    // What the service and the tools send reaches the log, but never as a
    // line of its own: a line break in it would print a second agent line of
    // the sender's choosing.
    void theLogKeepsWhatOthersSentOnItsLine_data()
    {
        QTest::addColumn<QList<Tool>>("tools");
        QTest::addColumn<QJsonObject>("intent");
        QTest::addColumn<QStringList>("log");

        // The first string ends the current line and begins a false one. The second is the same
        // text as the log has to show it, with the line break turned into a backslash and the
        // letter n.
        const QString forged = QStringLiteral("\n[wexa-agent] 12:00:00 done say");
        const QString written = QStringLiteral("\\n[wexa-agent] 12:00:00 done say");
        Tool failing = echoTool(QStringLiteral("fail"));
        failing.executable = QStringLiteral("/bin/sh");
        // With sh -c, the word after the script is $0, so the second sh fills that place and the
        // word sent becomes $1. The script copies it to stderr and exits with 3, which brings the
        // sender's text into the failed line.
        failing.arguments = { QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" >&2; exit 3"),
            QStringLiteral("sh"), QStringLiteral("{{word}}") };
        Tool opener = echoTool(QStringLiteral("open"));
        // The argument is of type path here, so its value is held against the granted folders. The
        // refusal quotes the path, and that carries the sender's text into the log.
        opener.args = { Tool::Arg {
            QStringLiteral("file"), QStringLiteral("path"), true, QStringLiteral("A file") } };
        opener.arguments = { QStringLiteral("{{file}}") };

        QTest::newRow("the verb") << QList<Tool> { echoTool(QStringLiteral("say")) }
                                  << intent("i-1", QStringLiteral("say") + forged)
                                  << QStringList { QStringLiteral("claimed say%1 (i-1)").arg(written) };
        QTest::newRow("the id") << QList<Tool> { echoTool(QStringLiteral("say")) }
                                << intent(QStringLiteral("i-2\r") + forged, "say", { { "word", "hi" } })
                                << QStringList { QStringLiteral("claimed say (i-2\\r%1)").arg(written),
                                       QStringLiteral("done say") };
        // U+202E makes the text after it display from right to left, so it can change how a line
        // reads without breaking it. It has to appear in the log as six plain characters, a
        // backslash and u202e.
        QTest::newRow("a tool's output, with a bidi override")
            << QList<Tool> { failing }
            << intent("i-3", "fail", { { "word", QStringLiteral("no\u202e") + forged } })
            << QStringList { QStringLiteral("claimed fail (i-3)"),
                   QStringLiteral("failed fail: no\\u202e%1").arg(written) };
        QTest::newRow("the path sent")
            << QList<Tool> { opener } << intent("i-4", "open", { { "file", QStringLiteral("/x") + forged } })
            << QStringList { QStringLiteral("claimed open (i-4)"),
                   QStringLiteral("failed open: /x%1 is not inside a folder this "
                                  "machine was given.")
                       .arg(written) };
    }
    void theLogKeepsWhatOthersSentOnItsLine()
    {
        QFETCH(QList<Tool>, tools);
        QFETCH(QJsonObject, intent);
        QFETCH(QStringList, log);
        Tools::write(tools);
        stand().agents.enqueue(intent);

        test::StderrCapture capture;
        auto agent = makeAgent();
        QVERIFY(test::waitFor(agent->tick()));
        capture.restore();

        QCOMPARE(agentLines(capture), log);
        // agentLines() skips lines without the prefix, so the raw lines are counted too. A message
        // broken in two is caught here even if its second half does not look like an agent line.
        QCOMPARE(capture.lines().size(), log.size());
    }

    void browserToolReachesTheHookWithTheArgumentsUnchecked()
    {
        Tools::write({ browserKindTool(QStringLiteral("pages")) });
        QList<Args> received;
        // The hook's result decides the completion: the map it returns becomes the artifact, and
        // the text given to fail() becomes the error.
        Agent::setBrowser([&received](Args args) -> QCoro::Task<Result<Args, QString>> {
            received.append(args);
            if (args.value(QStringLiteral("url")).isEmpty())
                co_return fail(QStringLiteral("That isn't a web address I can open."));
            co_return Args { { "url", args.value(QStringLiteral("url")) }, { "title", "A page" } };
        });
        stand().agents.enqueue(
            intent("i-1", "pages", { { "url", "https://a.test" }, { "undeclared", "kept" } }));
        // This intent has no url. The agent passes it on all the same and the hook turns it down,
        // so the error reported is the hook's own.
        stand().agents.enqueue(intent("i-2", "pages", { { "action", "fields" } }));

        auto agent = makeAgent();
        // One tick takes one intent, so two are needed, and the completions come in the order the
        // intents were queued.
        QVERIFY(test::waitFor(agent->tick()));
        QVERIFY(test::waitFor(agent->tick()));
        // The hook refers to the local list received, so it is removed before that list goes away.
        Agent::setBrowser(nullptr);

        QCOMPARE(received,
            (QList<Args> {
                { { "url", "https://a.test" }, { "undeclared", "kept" } }, { { "action", "fields" } } }));
        const auto completions = stand().agents.completions();
        QCOMPARE(completions.size(), 2);
        QCOMPARE(completions.at(0).body,
            (QJsonObject { { "intentId", "i-1" }, { "ok", true },
                { "artifact", QJsonObject { { "url", "https://a.test" }, { "title", "A page" } } } }));
        QCOMPARE(completions.at(1).body,
            (QJsonObject { { "intentId", "i-2" }, { "ok", false },
                { "error", "That isn't a web address I can open." } }));
    }

    // A browser that never answers holds the loop no longer than its bound:
    // the intent fails, the next one is taken, and the late answer changes
    // nothing.
    void aBrowserThatDoesNotAnswerFailsTheIntentInTime()
    {
        Tools::write({ browserKindTool(QStringLiteral("pages")) });
        QTimer answers; // the first page answers only when this fires
        answers.setSingleShot(true);
        // This timer runs in real time and the manual clock does not move it, so the first page
        // stays unanswered until the test restarts the timer with 0.
        answers.start(std::chrono::hours(1));
        int asked = 0;
        Agent::setBrowser([&](Args args) -> QCoro::Task<Result<Args, QString>> {
            if (++asked == 1)
                co_await qCoro(&answers).waitForTimeout();
            co_return Args { { "url", args.value(QStringLiteral("url")) } };
        });
        stand().agents.enqueue(intent("i-1", "pages", { { "url", "https://spins.test" } }));
        stand().agents.enqueue(intent("i-2", "pages", { { "url", "https://a.test" } }));

        auto agent = makeAgent();
        test::Pending<void> loop(agent->run());
        QTRY_COMPARE(asked, 1);
        // The hook has already been entered, so the one pending timer is the bound on the
        // browser's answer and not a pause between polls.
        QTRY_COMPARE(m_clock->pending(), 1);
        // Stops one millisecond short of the bound, and the 50 ms of real time that follow give a
        // premature failure the chance to show. The last millisecond has to be what ends the wait.
        m_clock->advance(Agent::kBrowserWait - 1ms);
        QTest::qWait(50);
        QCOMPARE(stand().agents.completions().size(), 0);
        m_clock->advance(1ms);
        QTRY_COMPARE(stand().agents.completions().size(), 1);
        QCOMPARE(stand().agents.completions().at(0).body,
            (QJsonObject { { "intentId", "i-1" }, { "ok", false }, { "error", Agent::kBrowserTooLong } }));

        // The loop goes on: the next intent is carried out.
        QTRY_COMPARE(m_clock->pending(), 1);
        m_clock->advance(Agent::kPauseAfterWork);
        QTRY_COMPARE(stand().agents.completions().size(), 2);
        QCOMPARE(stand().agents.completions().at(1).body,
            (QJsonObject { { "intentId", "i-2" }, { "ok", true },
                { "artifact", QJsonObject { { "url", "https://a.test" } } } }));

        // Lets the first call to the hook finish, long after its intent was reported as failed.
        // Its answer must not add a third completion.
        answers.start(0);
        QTest::qWait(100);
        QCOMPARE(stand().agents.completions().size(), 2);
        agent->cancel();
        QTRY_VERIFY(loop.done());
        Agent::setBrowser(nullptr);
    }

    // Each reply here has to count as an empty poll, from HTTP errors and a lost connection to
    // well-formed JSON whose intent cannot be used. An intent with one bad field is dropped whole,
    // with no completion and no log line.
    void pollsThatBringNoWork_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("an error page") << FakeReply::text(500, "<html>down</html>", "text/html");
        QTest::newRow("not JSON") << FakeReply::text(200, "intent: yes");
        QTest::newRow("JSON null") << FakeReply::text(200, "null", "application/json");
        // The intent itself is complete, but it stands in a list and not under the intent key of
        // an object.
        QTest::newRow("a list") << FakeReply::json(200, QJsonDocument(QJsonArray { intent("i", "say") }));
        QTest::newRow("an error object") << FakeReply::json(404, QJsonObject { { "error", "Not found" } });
        QTest::newRow("intent null") << FakeReply::json(200, QJsonObject { { "intent", QJsonValue::Null } });
        QJsonObject noSummary = intent("i", "say");
        noSummary.remove(QStringLiteral("summary"));
        QTest::newRow("an intent without summary")
            << FakeReply::json(200, QJsonObject { { "intent", noSummary } });
        QJsonObject numberArg = intent("i", "say");
        // Argument values have to be strings. The number 5 is not turned into the text "5".
        numberArg.insert(QStringLiteral("args"), QJsonObject { { "word", 5 } });
        QTest::newRow("an argument that is not text")
            << FakeReply::json(200, QJsonObject { { "intent", numberArg } });
        QTest::newRow("a dropped connection") << FakeReply::dropped();
    }
    void pollsThatBringNoWork()
    {
        QFETCH(FakeReply, reply);
        Tools::write({ echoTool(QStringLiteral("say")) });
        stand().server.script("POST", QStringLiteral("/api/agent/next"), reply);
        test::StderrCapture capture;
        auto agent = makeAgent();
        QVERIFY(!test::waitFor(agent->tick()));
        capture.restore();
        QVERIFY(stand().agents.completions().isEmpty());
        QVERIFY(agentLines(capture).isEmpty());
    }

    void failedCompletionStillLeavesItsLogLine()
    {
        Tools::write({ echoTool(QStringLiteral("say")) });
        stand().agents.enqueue(intent("i-1", "say", { { "word", "hi" } }));
        // The connection is lost when the result is sent, after the tool has run. tick() still
        // gives true and the log still says done, since that line tells how the tool fared and not
        // whether the service heard of it.
        stand().server.script("POST", QStringLiteral("/api/agent/complete"), FakeReply::dropped());
        test::StderrCapture capture;
        auto agent = makeAgent();
        QVERIFY(test::waitFor(agent->tick()));
        capture.restore();
        QCOMPARE(agentLines(capture), (QStringList { "claimed say (i-1)", "done say" }));
    }

    void refusedKeyStopsTheLoop_data()
    {
        QTest::addColumn<bool>("revoked");
        QTest::newRow("401: a key revoked") << true;
        QTest::newRow("403: the key of another machine") << false;
    }
    void refusedKeyStopsTheLoop()
    {
        QFETCH(bool, revoked);
        if (revoked)
            stand().agents.revokeKeys();
        // A revoked key goes out with the right machine id, while a valid key goes out with an id
        // that is not its own. Both have to end the loop in the same way.
        auto agent = makeAgent(revoked ? QString() : QStringLiteral("machine-other"));
        QSignalSpy refused(agent.get(), &Agent::keyRefused);
        test::Pending<void> loop(agent->run());
        QTRY_VERIFY(loop.done());
        QCOMPARE(refused.size(), 1);
        QCOMPARE(polls(), 1);
        // After a refusal no pause is asked for, because the loop ends instead of waiting to try
        // again.
        QVERIFY(m_clock->requested().isEmpty());
    }

    // The work happened: the service must hear of it, or it would hand the
    // intent out again.
    void toolStoppedWhileRunningIsStillReported()
    {
        QTemporaryDir folder;
        const QString go = folder.path() + QStringLiteral("/go");
        Tool waiter;
        waiter.name = QStringLiteral("wait");
        waiter.description = QStringLiteral("Waits for a file");
        waiter.executable = QStringLiteral("/bin/sh");
        // The path go arrives as $1. The script makes go.started to show that it is running, then
        // looks every 0.05 seconds until go exists, so the test decides when the tool finishes.
        waiter.arguments = { QStringLiteral("-c"),
            QStringLiteral("touch \"$1.started\"; while [ ! -e \"$1\" ]; do sleep 0.05; done; echo finished"),
            QStringLiteral("sh"), go };
        waiter.reversible = true;
        waiter.artifact = QStringLiteral("-");
        Tools::write({ waiter });
        stand().agents.enqueue(intent("i-1", "wait"));

        auto agent = makeAgent();
        test::Pending<void> loop(agent->run());
        // Waits until the tool is really running. A cancel before that could end the loop with no
        // work under way.
        QTRY_VERIFY(QFile::exists(go + QStringLiteral(".started")));
        agent->cancel();
        // Opening the file for writing creates it, and the script then leaves its loop. This comes
        // after cancel(), so the tool finishes when the loop has already been told to stop.
        QFile(go).open(QIODevice::WriteOnly);
        QTRY_VERIFY(loop.done());

        const auto completions = stand().agents.completions();
        QCOMPARE(completions.size(), 1);
        QCOMPARE(completions.first().body.value(QStringLiteral("ok")), QJsonValue(true));
        QCOMPARE(completions.first()
                     .body.value(QStringLiteral("artifact"))
                     .toObject()
                     .value(QStringLiteral("output")),
            QJsonValue(QStringLiteral("finished\n")));
        QCOMPARE(polls(), 1); // and no poll after it
    }

    void logLineHasTheTimeOfDayAndNoDate()
    {
        const QString line = QString::fromUtf8(AgentLog::format(QStringLiteral("done say"), QTime(13, 5, 9)));
        QVERIFY2(line.startsWith(QLatin1String("[wexa-agent] ")), qPrintable(line));
        QVERIFY2(line.endsWith(QLatin1String(" done say\n")), qPrintable(line));
        // Minutes and seconds are looked for but not the hour, which may be written as 13 or as 1
        // with PM.
        QVERIFY2(line.contains(QLatin1String("05")) && line.contains(QLatin1String("09")), qPrintable(line));
        QVERIFY2(!line.contains(QDate::currentDate().toString(QStringLiteral("yyyy"))), qPrintable(line));
        // The line break found at the end is the only one, so the message stays on a single line.
        QCOMPARE(line.count(QLatin1Char('\n')), 1);
    }
};

QTEST_GUILESS_MAIN(TestAgentLoop)
#include "test_agent_loop.moc"
