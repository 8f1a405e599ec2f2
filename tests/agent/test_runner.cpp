/*
 * Runs real programs through Runner and checks what it refuses beforehand, how it builds the
 * argument list, what it reports and how it ends a run that lasts too long. The tables test
 * Runner::prepare() alone, without starting a process; the other tests go through Runner::run().
 * Outside the one test on the real clock, time-outs hang on a manual clock and fire when a test
 * advances it, while the processes live in real time, so a marker file tells when a script is
 * ready. The folder tree and its single grant are made once and shared.
 */
#include "agent/grants.h"
#include "agent/runner.h"
#include "manual_clock.h"
#include "pending.h"
#include "process_gone.h"
#include "wait_for.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace wexa;
using namespace std::chrono_literals;
using Args = QMap<QString, QString>;
using RunResult = Result<Args, AgentError>;

// Lets a Tool travel in a QVariant, which the test tables need. The macro specialises a Qt
// template, so it must stand outside any namespace and before the first addColumn<Tool>().
Q_DECLARE_METATYPE(wexa::Tool)

namespace {

// An argument is optional unless a row says otherwise. The description is a filler that no test
// looks at.
Tool::Arg arg(const char* name, const char* type, bool required = false)
{
    return Tool::Arg { QString::fromLatin1(name), QString::fromLatin1(type), required, QStringLiteral("-") };
}

// Leaves the time-out and the working folder unset, so a test that needs one sets it afterwards.
// Without a time-out prepare() uses 120 seconds.
Tool program(const QString& executable, const QStringList& arguments = {}, const QList<Tool::Arg>& args = {})
{
    Tool tool;
    tool.name = QStringLiteral("tool");
    tool.description = QStringLiteral("A test tool");
    tool.executable = executable;
    tool.arguments = arguments;
    tool.args = args;
    tool.artifact = QStringLiteral("What it printed");
    return tool;
}

// A shell script run as the program, with its "$1" when given.
Tool script(const QString& text, std::optional<qint64> timeout = std::nullopt, const QString& first = {})
{
    // With sh -c, the word after the script becomes $0 and the following ones $1 and on. "sh"
    // fills $0 so that first arrives as "$1".
    Tool tool = program(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), text, QStringLiteral("sh") });
    if (!first.isEmpty())
        tool.arguments.append(first);
    tool.timeout = timeout;
    return tool;
}

// QString's own repeating constructor takes a single UTF-16 unit, which is not enough for a letter
// like kAccented.
QString repeated(const QString& text, int times)
{
    QString result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// An e followed by a combining acute accent. size() gives 2 where a reader sees one letter, so
// tests can tell a limit in characters from one in units.
const QString kAccented = QStringLiteral("e\u0301"); // one character, two units

} // namespace

class TestRunner : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataHome;
    QTemporaryDir m_tree;
    // The path of the tree with symbolic links resolved. Resolved paths come back in arguments and
    // output, so comparisons with m_tree.path() would fail where the temporary folder is itself
    // reached through a link.
    QString m_root;
    std::unique_ptr<test::ManualClock> m_clock;

    QString at(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }
    // A file the test's script makes once it is ready to be signalled.
    QString marker() const
    {
        // Named after the running test function, so a marker left by one test cannot end the wait
        // of another.
        return at(QStringLiteral("ready-") + QString::fromLatin1(QTest::currentTestFunction()));
    }
    // "@/outside" becomes the root followed by "/outside". Each "@" in the text is replaced, so a
    // table value cannot use the sign for anything else.
    QString withRoot(QString text) const { return text.replace(QLatin1Char('@'), m_root); }

    // Nothing advances the clock during this wait, so no time-out can fire. It suits programs that
    // end by themselves; the others are started through test::Pending.
    RunResult run(const Tool& tool, const Args& args = {})
    {
        return test::waitFor(Runner::run(tool, args, m_clock.get()));
    }

    QString failure(const Tool& tool, const Args& args = {})
    {
        const RunResult result = run(tool, args);
        if (result)
            return QStringLiteral("(succeeded: %1)").arg(result->value(QStringLiteral("output")));
        return result.error().message();
    }

private Q_SLOTS:
    // A clock of its own for every test: timers a test leaves must not fire in the next.
    void init() { m_clock = std::make_unique<test::ManualClock>(); }

    void initTestCase()
    {
        // Set before anything asks for the data folder, so the grant made below stays out of the
        // user's own files.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
        char resolved[PATH_MAX];
        // realpath() returns null on failure, which the check catches before the buffer is read.
        // The folder already exists, as resolving it requires.
        QVERIFY(::realpath(QFile::encodeName(m_tree.path()).constData(), resolved));
        m_root = QFile::decodeName(resolved);
        QVERIFY(QDir().mkpath(at(QStringLiteral("granted/sub"))));
        QVERIFY(QDir().mkpath(at(QStringLiteral("outside"))));
        QFile file(at(QStringLiteral("granted/sub/file.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QFile plain(at(QStringLiteral("granted/not-executable")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        // The file lies inside the granted folder and can be read, so only the absent execute
        // permission is left to refuse it.
        plain.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // The target comes first and the link second: granted/link-out leads out of the granted
        // folder, and link-in below leads into it. Going by the spelling of a path alone would
        // give the opposite answer for both.
        QVERIFY(QFile::link(at(QStringLiteral("outside")), at(QStringLiteral("granted/link-out"))));
        QVERIFY(QFile::link(at(QStringLiteral("granted/sub")), at(QStringLiteral("link-in"))));
        // The only grant. "outside" and the tree's root itself are not covered by it.
        Grants::add(at(QStringLiteral("granted")));
    }

    // What is checked before anything runs, and the argument list built.
    void checks_data()
    {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<Args>("args"); // "@" stands for the test tree
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::addColumn<QStringList>("arguments");

        // An absolute program that exists and can be executed passes without a grant, so the rows
        // using it turn on their arguments or their working folder.
        const QString echo = QStringLiteral("/bin/echo");
        const QString notInside = QStringLiteral(" is not inside a folder this machine was given.");
        const QString notAllowed = QStringLiteral(" isn't an argument that was allowed.");

        // A relative program is turned down with the message for places outside the granted
        // folders, whether or not such a file exists.
        QTest::newRow("a relative program") << program(QStringLiteral("bin/echo")) << Args {}
                                            << QStringLiteral("bin/echo") + notInside << QStringList {};
        QTest::newRow("a program without execute permission")
            << program(QStringLiteral("@/granted/not-executable")) << Args {}
            << QStringLiteral("Couldn't read @/granted/not-executable.") << QStringList {};
        QTest::newRow("a program that is not there")
            << program(QStringLiteral("/no/such/program")) << Args {}
            << QStringLiteral("Couldn't read /no/such/program.") << QStringList {};

        const QList<Tool::Arg> requiredName { arg("name", "text", true) };
        QTest::newRow("a required argument not given")
            << program(echo, { QStringLiteral("{{name}}") }, requiredName) << Args {}
            << QStringLiteral("Missing name.") << QStringList {};
        // For a required argument an empty value counts as not given, with the same message.
        QTest::newRow("a required argument given empty")
            << program(echo, { QStringLiteral("{{name}}") }, requiredName) << Args { { "name", "" } }
            << QStringLiteral("Missing name.") << QStringList {};
        QTest::newRow("a missing argument is reported before an undeclared one")
            << program(echo, {}, requiredName) << Args { { "extra", "x" } } << QStringLiteral("Missing name.")
            << QStringList {};
        QTest::newRow("an undeclared argument")
            << program(echo, {}, { arg("name", "text") }) << Args { { "name", "ok" }, { "extra", "x" } }
            << QStringLiteral("extra") + notAllowed << QStringList {};
        // Both templates that mention name vanish as whole arguments, and the program does not
        // receive an empty string or a bare "--name=". Four templates leave two arguments.
        QTest::newRow("an optional argument given empty leaves its templates out")
            << program(echo, { "-a", "--name={{name}}", "{{name}}", "-z" }, { arg("name", "text") })
            << Args { { "name", "" } } << QString() << QStringList { "-a", "-z" };

        QTest::newRow("text around a placeholder")
            << program(echo, { "--name={{name}}!" }, { arg("name", "text") }) << Args { { "name", "ada" } }
            << QString() << QStringList { "--name=ada!" };
        // A placeholder that no argument declares has no value, so its template is left out as if
        // the value were empty. "x" has no placeholder and stays.
        QTest::newRow("a placeholder no argument declares")
            << program(echo, { "{{ghost}}", "x" }) << Args {} << QString() << QStringList { "x" };
        // A template takes its first placeholder, {{a}}, and fills that name alone. {{b}} reaches
        // the program as it is written.
        QTest::newRow("two different placeholders: only the first is filled")
            << program(echo, { "{{a}}-{{b}}" }, { arg("a", "text"), arg("b", "text") })
            << Args { { "a", "1" }, { "b", "2" } } << QString() << QStringList { "1-{{b}}" };
        // The name found first is replaced wherever it occurs in the template, which gives "1+1".
        QTest::newRow("the same placeholder twice")
            << program(echo, { "{{a}}+{{a}}" }, { arg("a", "text") }) << Args { { "a", "1" } } << QString()
            << QStringList { "1+1" };
        // An unclosed pair, a closing pair before an opening one and an empty pair name no
        // argument. They pass through as plain text even though a has a value.
        QTest::newRow("braces that make no placeholder")
            << program(echo, { "{{a", "a}}{{a", "{{}}" }, { arg("a", "text") }) << Args { { "a", "1" } }
            << QString() << QStringList { "{{a", "a}}{{a", "{{}}" };

        // A number is an optional minus and up to twelve digits. The sign does not count, so
        // -123456789012 is still accepted.
        for (const char* good : { "0", "123456789012", "-123456789012" })
            QTest::addRow("the number %s", good) << program(echo, { "{{n}}" }, { arg("n", "number") })
                                                 << Args { { "n", QString::fromLatin1(good) } } << QString()
                                                 << QStringList { QString::fromLatin1(good) };
        // Each value leaves the accepted form in one way. The thirteen digits are one too many,
        // the trailing newline would slip past a pattern that ends in a plain $, and the last
        // value consists of digits outside ASCII.
        for (const QString& bad : { QStringLiteral("1.5"), QStringLiteral("+1"), QStringLiteral("1e3"),
                 QStringLiteral(" 1"), QStringLiteral("1 "), QStringLiteral("1234567890123"),
                 QStringLiteral("-"), QStringLiteral("1\n"), QStringLiteral("\u0661\u0662") })
            QTest::addRow("not a number: \"%s\"", qPrintable(bad))
                << program(echo, { "{{n}}" }, { arg("n", "number") }) << Args { { "n", bad } }
                << QStringLiteral("n") + notAllowed << QStringList {};

        // The limit applies to the value and not to the finished argument, which is 4001
        // characters long here because of the "=".
        QTest::newRow("text of 4000 characters")
            << program(echo, { "={{t}}" }, { arg("t", "text") })
            << Args { { "t", QString(4000, QLatin1Char('a')) } } << QString()
            << QStringList { QLatin1Char('=') + QString(4000, QLatin1Char('a')) };
        QTest::newRow("text of 4001 characters") << program(echo, { "={{t}}" }, { arg("t", "text") })
                                                 << Args { { "t", QString(4001, QLatin1Char('a')) } }
                                                 << QStringLiteral("t") + notAllowed << QStringList {};
        // The value has 8000 UTF-16 units but 4000 characters and is accepted. The next row adds
        // one more letter and is refused.
        QTest::newRow("text of 4000 characters of two units each")
            << program(echo, { "={{t}}" }, { arg("t", "text") })
            << Args { { "t", repeated(kAccented, 4000) } } << QString()
            << QStringList { QLatin1Char('=') + repeated(kAccented, 4000) };
        QTest::newRow("text of 4001 characters of two units each")
            << program(echo, { "={{t}}" }, { arg("t", "text") })
            << Args { { "t", repeated(kAccented, 4001) } } << QStringLiteral("t") + notAllowed
            << QStringList {};

        // A value that begins an argument with "-" would be read as an option.
        QTest::newRow("text beginning with - as a whole argument")
            << program(echo, { "{{q}}" }, { arg("q", "text") }) << Args { { "q", "-rf" } }
            << QStringLiteral("q") + notAllowed << QStringList {};
        QTest::newRow("text beginning with - at the start of an argument")
            << program(echo, { "{{q}}.txt" }, { arg("q", "text") }) << Args { { "q", "-rf" } }
            << QStringLiteral("q") + notAllowed << QStringList {};
        // What counts is where the value lands. Behind "--query=" its dash cannot begin an option,
        // so the same "-rf" is accepted.
        QTest::newRow("text beginning with - after an option's name")
            << program(echo, { "--query={{q}}" }, { arg("q", "text") }) << Args { { "q", "-rf" } }
            << QString() << QStringList { "--query=-rf" };
        // Numbers are exempt from the rule about dashes, because after the minus their form allows
        // nothing but digits.
        QTest::newRow("a negative number as a whole argument")
            << program(echo, { "{{n}}" }, { arg("n", "number") }) << Args { { "n", "-5" } } << QString()
            << QStringList { "-5" };

        // The program receives the resolved path and not the one given, so link-in/file.txt turns
        // into granted/sub/file.txt.
        QTest::newRow("a path inside, reached through a link")
            << program(echo, { "{{file}}" }, { arg("file", "path") })
            << Args { { "file", "@/link-in/file.txt" } } << QString()
            << QStringList { "@/granted/sub/file.txt" };
        // The path is inside by its spelling, but link-out resolves to the outside folder. The
        // refusal names the path as given, and x does not have to exist for it.
        QTest::newRow("a path through a link inside pointing out")
            << program(echo, { "{{file}}" }, { arg("file", "path") })
            << Args { { "file", "@/granted/link-out/x" } }
            << QStringLiteral("@/granted/link-out/x") + notInside << QStringList {};
        // The program is allowed and no arguments are given, so the refusal comes from the working
        // folder alone.
        Tool outsideFolder = program(echo);
        outsideFolder.workingDirectory = QStringLiteral("@/outside");
        QTest::newRow("a working folder outside")
            << outsideFolder << Args {} << QStringLiteral("@/outside") + notInside << QStringList {};
    }
    void checks()
    {
        QFETCH(Tool, tool);
        QFETCH(Args, args);
        QFETCH(QString, error);
        QFETCH(QStringList, arguments);
        // QFETCH makes local copies, so the "@" signs can be replaced in place without touching
        // the table.
        tool.executable = withRoot(tool.executable);
        if (tool.workingDirectory)
            tool.workingDirectory = withRoot(*tool.workingDirectory);
        // Iterating a QMap by reference gives its values, so the argument names stay as they are.
        for (QString& value : args)
            value = withRoot(value);

        const Result<ProcessSpec, AgentError> spec = Runner::prepare(tool, args);
        // A row with an error text expects a refusal, and its list of arguments is not looked at.
        if (!error.isEmpty()) {
            QVERIFY(!spec);
            QCOMPARE(spec.error().message(), withRoot(error));
            return;
        }
        // The error is asked for only when there is one, since a successful result holds none.
        QVERIFY2(spec, qPrintable(spec ? QString() : spec.error().message()));
        for (QString& argument : arguments)
            argument = withRoot(argument);
        QCOMPARE(spec->arguments, arguments);
        QCOMPARE(spec->program, tool.executable);
    }

    void timeoutIsClampedToASecondAndADay_data()
    {
        QTest::addColumn<std::optional<qint64>>("declared");
        QTest::addColumn<qint64>("seconds");
        // No declared time-out gives the default of 120 seconds, which is not the same as
        // declaring 0: that is raised to 1, as is -5. A week is 604800 seconds and is cut to
        // 86400.
        QTest::newRow("none") << std::optional<qint64>() << qint64(120);
        QTest::newRow("zero") << std::optional<qint64>(0) << qint64(1);
        QTest::newRow("negative") << std::optional<qint64>(-5) << qint64(1);
        QTest::newRow("thirty") << std::optional<qint64>(30) << qint64(30);
        QTest::newRow("a week") << std::optional<qint64>(7 * 86400) << qint64(86400);
    }
    void timeoutIsClampedToASecondAndADay()
    {
        QFETCH(std::optional<qint64>, declared);
        QFETCH(qint64, seconds);
        Tool tool = program(QStringLiteral("/bin/true"));
        tool.timeout = declared;
        QCOMPARE(Runner::prepare(tool, {})->timeout.count(), seconds);
    }

    void succeedsWithWhatItPrinted()
    {
        const RunResult result
            = run(program(QStringLiteral("/bin/echo"), { "{{word}}" }, { arg("word", "text") }),
                { { "word", "hello" } });
        QVERIFY(result);
        // Success gives two entries: what was printed, with its final newline kept, and the name
        // of the tool under "ran".
        QCOMPARE(result.value(), (Args { { "output", "hello\n" }, { "ran", "tool" } }));

        // A program that prints nothing still succeeds, because its exit status decides.
        const RunResult silent = run(program(QStringLiteral("/bin/true")));
        QVERIFY(silent);
        QCOMPARE(silent->value(QStringLiteral("output")), QString());
    }

    void standardInputIsTheNullDevice()
    {
        // cat waits for input that never comes when standard input is inherited.
        const RunResult result = run(program(QStringLiteral("/bin/cat")));
        // The null device reports end of file at once, so cat copies nothing and exits with 0.
        QVERIFY(result);
        QCOMPARE(result->value(QStringLiteral("output")), QString());
    }

    void runsInItsResolvedWorkingFolder()
    {
        Tool tool = program(QStringLiteral("/bin/pwd"));
        // The folder is given through a link that leads into the granted folder. It is therefore
        // allowed, and the program reports the link's target as its folder.
        tool.workingDirectory = at(QStringLiteral("link-in"));
        const RunResult result = run(tool);
        QVERIFY(result);
        QCOMPARE(result->value(QStringLiteral("output")), at(QStringLiteral("granted/sub\n")));
    }

    void failureReportsStandardErrorElseStandardOutput_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        // Standard error takes precedence, so "out" does not appear in the message. Standard
        // output is used when standard error is empty, as in the next row.
        QTest::newRow("both written") << "echo out; echo err >&2; exit 3"
                                      << "err\n";
        QTest::newRow("only standard output") << "echo out; exit 2"
                                              << "out\n";
        QTest::newRow("nothing written") << "exit 1"
                                         << "It didn't work.";
        // $$ is the shell's own process id. Death by a signal is a failure like a bad exit status,
        // and what was printed before it is still reported.
        QTest::newRow("killed by a signal") << "echo going; kill -KILL $$"
                                            << "going\n";
        // printf turns \377 into the byte 0xff, which is not valid UTF-8. It is decoded as U+FFFD,
        // and the text around it is kept.
        QTest::newRow("invalid UTF-8") << "printf 'a\\377b' >&2; exit 1" << QStringLiteral("a\uFFFDb");
    }
    void failureReportsStandardErrorElseStandardOutput()
    {
        QFETCH(QString, script);
        QFETCH(QString, message);
        // The fetched variable has the same name as the helper function and hides it, so the
        // function is called through the global scope.
        const RunResult result = run(::script(script));
        QVERIFY(!result);
        QCOMPARE(result.error().kind(), AgentError::Kind::Failed);
        QCOMPARE(result.error().message(), message);
    }

    void outputsAreCutInCharacters()
    {
        // "yes" repeats the line; each line is one accented letter.
        const QString letters = QStringLiteral("yes '%1' | head -n %2 | tr -d '\\n'");
        // tr removes the newlines, so 9000 letters arrive as one run of text. The cut leaves 8000
        // characters, which are 16000 units; counting units or bytes would keep fewer letters.
        const RunResult output = run(script(letters.arg(kAccented).arg(9000)));
        QVERIFY(output);
        QCOMPARE(output->value(QStringLiteral("output")), repeated(kAccented, 8000));

        const QString failed
            = run(script(letters.arg(kAccented).arg(500) + QStringLiteral(" >&2; exit 1"))).error().message();
        // A failure message has a smaller limit of its own: 500 letters are cut to 400.
        QCOMPARE(failed, repeated(kAccented, 400));
    }

    void bothPipesPastTheirSizeDoNotStall()
    {
        // A megabyte of standard error before any standard output: read one
        // pipe at a time, the program would block on the other.
        const RunResult result = run(script(QStringLiteral(
            "head -c 1000000 /dev/zero | tr '\\0' e >&2; head -c 1000000 /dev/zero | tr '\\0' o")));
        QVERIFY(result);
        // A million bytes were printed and the first 8000 are kept. The rest still has to be read,
        // or the program would block on a full pipe and not end.
        QCOMPARE(result->value(QStringLiteral("output")), QString(8000, QLatin1Char('o')));
    }

    void programThatCannotStartFailsWithTheSystemsReason()
    {
        // A folder passes the execute check and then fails to start.
        const RunResult result = run(program(at(QStringLiteral("granted"))));
        QVERIFY(!result);
        // A program that could not be started is told apart from one that ran and failed.
        QCOMPARE(result.error().kind(), AgentError::Kind::NotStarted);
        // The wording comes from the system, so the test asks only that there is some.
        QVERIFY(!result.error().message().isEmpty());
    }

    void helperKeepingThePipesOpenDoesNotHoldTheRun()
    {
        QElapsedTimer elapsed;
        elapsed.start();
        // The background sleep inherits the output pipe and keeps it open for 30 seconds. A run
        // that waited for end of file would last that long, so it has to finish when the shell
        // does.
        const RunResult result = run(script(QStringLiteral("sleep 30 & echo $!")));
        QVERIFY(elapsed.elapsed() < 5000);
        QVERIFY(result);
        // $! is the process id of the background sleep. Output that is not a number converts to 0,
        // which the next check rejects.
        const qint64 helper = result->value(QStringLiteral("output")).trimmed().toLongLong();
        QVERIFY(helper > 0);
        // The helper is ended with the rest of the group.
        QTRY_VERIFY(test::processGone(helper));
        // Lets a timer set for the grace period come due inside this test.
        m_clock->advance(ToolProcess::kGrace);
    }

    void timeOutEndsTheWholeGroup()
    {
        // The run is only started here, so the clock can be moved while it lasts. The script
        // silences its standard error because that would take precedence in the failure message,
        // and the test needs the helper's id from standard output.
        test::Pending<RunResult> running(Runner::run(
            script(QStringLiteral("exec 2>/dev/null; sleep 30 & echo $!; touch \"$1\"; wait"), 1, marker()),
            {}, m_clock.get()));
        QTRY_VERIFY(QFile::exists(marker())); // the program is ready
        // The watchdog is set when the client hears the program started, which
        // on a busy machine can come after the program has written its marker.
        QTRY_COMPARE(m_clock->pending(), 1);
        // The one pending timer is the watchdog, set for the declared time-out of one second.
        QCOMPARE(m_clock->nextDelay(), 1000ms);
        m_clock->advance(1s);
        QTRY_VERIFY(running.done());
        QVERIFY(!running.value());
        // A run that times out fails, and with standard error silent its message is the standard
        // output, here the helper's process id.
        const qint64 helper = running.value().error().message().trimmed().toLongLong();
        QVERIFY(helper > 0);
        // The helper is a separate process. Ending the shell alone would leave it running for the
        // rest of its 30 seconds.
        QTRY_VERIFY(test::processGone(helper));
    }

    void programIgnoringTerminateIsKilledAfterFiveSeconds()
    {
        // An empty trap makes the shell ignore the terminate signal, so nothing short of a kill
        // ends its loop.
        test::Pending<RunResult> running(Runner::run(
            script(
                QStringLiteral(
                    "exec 2>/dev/null; trap '' TERM; echo ready; touch \"$1\"; while :; do sleep 0.1; done"),
                1, marker()),
            {}, m_clock.get()));
        QTRY_VERIFY(QFile::exists(marker()));
        QTRY_COMPARE(m_clock->pending(), 1); // the watchdog, once the start is heard
        // The time-out is reached and the program is asked to terminate. The five seconds of grace
        // count from here.
        m_clock->advance(1s);
        // Signals and processes take real time, whatever the manual clock shows, so the test waits
        // before it concludes that the program is still running.
        QTest::qWait(300);
        QVERIFY(!running.done());
        // 4.9 of the 5 seconds have passed, so the program must still be alive. The 100 ms below
        // complete the grace period and bring the kill.
        m_clock->advance(4900ms);
        QTest::qWait(100);
        QVERIFY(!running.done());
        m_clock->advance(100ms);
        QTRY_VERIFY(running.done());
        QVERIFY(!running.value());
        // What was printed before the kill is kept and becomes the message.
        QCOMPARE(running.value().error().message(), QStringLiteral("ready\n"));
    }

    void programEndedByItsTimeoutFailsWhateverItsExitStatus()
    {
        // The trap turns the terminate signal into a normal exit with 0. Judged by its status
        // alone, this run would count as a success.
        test::Pending<RunResult> running(Runner::run(
            script(QStringLiteral(
                       "exec 2>/dev/null; trap 'exit 0' TERM; touch \"$1\"; while :; do sleep 0.1; done"),
                1, marker()),
            {}, m_clock.get()));
        QTRY_VERIFY(QFile::exists(marker()));
        QTRY_COMPARE(m_clock->pending(), 1); // the watchdog, once the start is heard
        // One step is enough, because the shell obeys the signal once its short sleep is over and
        // no kill is needed.
        m_clock->advance(1s);
        QTRY_VERIFY(running.done());
        QVERIFY(!running.value());
        // Nothing was printed on either stream, so the general message is used.
        QCOMPARE(running.value().error().message(), QStringLiteral("It didn't work."));
    }

    // The one test on the real clock: the time-out is the behaviour.
    void timeOutOnTheRealClock()
    {
        Tool sleeper = program(QStringLiteral("/bin/sleep"), { QStringLiteral("10") });
        // Two seconds against a sleep of ten: an end before six seconds shows that the time-out
        // stopped the program. The lower bound of 1900 ms leaves a little room for a timer that
        // fires early.
        sleeper.timeout = 2;
        QElapsedTimer elapsed;
        elapsed.start();
        const RunResult result = test::waitFor(Runner::run(sleeper, {}, &Clock::real()));
        QVERIFY2(elapsed.elapsed() >= 1900 && elapsed.elapsed() < 6000,
            qPrintable(QString::number(elapsed.elapsed())));
        QVERIFY(!result);
        QCOMPARE(result.error().message(), QStringLiteral("It didn't work."));
    }
};

QTEST_GUILESS_MAIN(TestRunner)
#include "test_runner.moc"
