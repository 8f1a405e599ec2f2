// The agent against wexa-local-service running as its own process, the way
// scripts/run uses it: pair by code, and by registration after a sign-in;
// each time the agent receives an intent, runs a real program on a file in a
// granted folder and posts the outcome.

#include "agent/machine_state.h"
#include "client/identity_config.h"
#include "client/memory_keychain.h"
#include "client/owned_reply.h"
#include "client/session.h"
#include "core/clock.h"
#include "recording_file_chooser.h"
#include "wait_for.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace wexa;

namespace {

// One key for both sides: initTestCase hands it to the service as --api-key, and identity() gives
// it to the session that signs in.
const QString kApiKey = QStringLiteral("agent-end-to-end-key");
const QString kDemoCode = QStringLiteral("DEMO-2468");

} // namespace

// The two tests share one service process and one data folder, and their order matters. The first
// declares the tool and the folder; the second declares nothing and works with the lists the first
// left under XDG_DATA_HOME, so run by itself it would have no tool to count with. Each test has
// its own agent keychain, so each starts unpaired.
class TestAgentEndToEnd : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_dataHome;
    QString m_granted;
    QProcess m_service;
    // Empty until initTestCase has read the port file; identity() and exchange() build their
    // addresses from it, so neither is of use before that.
    QUrl m_base;
    QNetworkAccessManager m_network;
    // Passed to the MachineState of both tests. An answer has to be set before the call that asks
    // for a file or folder.
    test::RecordingFileChooser m_chooser;

    IdentityConfig identity() const
    {
        const QUrl base(m_base.toString() + QStringLiteral("/identity"));
        return IdentityConfig { base, base, kApiKey, QUrl(QStringLiteral("https://site.test")) };
    }

    // The arguments are taken by value so that the coroutine's frame owns them while it is
    // suspended. A reply that isn't a JSON object comes back as an empty object, which callers see
    // as missing keys rather than as an error.
    QCoro::Task<QJsonObject> exchange(QByteArray method, QString path, QJsonObject body)
    {
        QNetworkRequest request(QUrl(m_base.toString() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        OwnedReply reply(m_network.sendCustomRequest(request, method, QJsonDocument(body).toJson()));
        co_await qCoro(reply.get()).waitForFinished();
        co_return QJsonDocument::fromJson(reply->readAll()).object();
    }

    void queueIntent(const QString& id, const QString& file)
    {
        const QJsonObject intent { { "id", id }, { "verb", "count-lines" },
            { "args", QJsonObject { { "file", file } } }, { "summary", "Count the lines of a file" } };
        const QJsonObject queued
            = test::waitFor(exchange("POST", QStringLiteral("/stand-in/agent/intents"), intent));
        // A missing "queued" reads as 0, so a failed request fails here too. QVERIFY only returns
        // from this helper: the test that called it runs on.
        QVERIFY(queued.value(QStringLiteral("queued")).toInt() >= 1);
    }

    // The outcome the service recorded for the intent; empty until then.
    QJsonObject completion(const QString& id)
    {
        const QJsonObject reply
            = test::waitFor(exchange("GET", QStringLiteral("/stand-in/agent/completions"), {}));
        for (const QJsonValue& entry : reply.value(QStringLiteral("completions")).toArray()) {
            if (entry.toObject().value(QStringLiteral("intentId")).toString() == id)
                return entry.toObject();
        }
        return {};
    }

    // Grants the folder and declares the tool through the choosers, as the user would.
    void declareToolAndFolder(MachineState& state)
    {
        // The answer goes in first, because grantFolder() asks the chooser; the same holds for
        // addTool() below.
        m_chooser.answer(m_granted);
        QCoro::waitFor(state.grantFolder());
        // The "{{file}}" template is filled from the argument named "file", so the name has to
        // match in the template, in the "args" entry and in the intent that queueIntent sends.
        const QJsonObject tool { { "name", "count-lines" }, { "description", "Counts the lines of a file" },
            { "executable", "/usr/bin/wc" }, { "arguments", QJsonArray { "-l", "{{file}}" } },
            { "args",
                QJsonArray { QJsonObject { { "name", "file" }, { "type", "path" }, { "required", true },
                    { "description", "The file" } } } },
            { "reversible", true }, { "artifact", "The number of lines" } };
        const QString description = m_dir.filePath(QStringLiteral("count-lines.json"));
        QFile file(description);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(tool).toJson());
        // Closing flushes the text to disk before addTool() reads the file by its path.
        file.close();
        m_chooser.answer(description);
        QCoro::waitFor(state.addTool());
        QCOMPARE(state.tools().size(), 1);
        QCOMPARE(state.folders().size(), 1);
    }

    void expectCounted(const QString& id, const QString& machineId)
    {
        QJsonObject outcome;
        // The macro evaluates its condition again and again, so the assignment inside it asks the
        // service afresh each time and leaves the last reply in outcome for the checks below. The
        // waiting runs the event loop, which is also what lets the agent in this same thread make
        // progress.
        QTRY_VERIFY_WITH_TIMEOUT(!(outcome = completion(id)).isEmpty(), 20'000);
        QCOMPARE(outcome.value(QStringLiteral("machineId")).toString(), machineId);
        QCOMPARE(outcome.value(QStringLiteral("ok")), QJsonValue(true));
        // wc -l prints the count and the path it was given. The notes hold three line ends, so the
        // output is "3 ", the full path and a newline.
        const QString notes = m_granted + QStringLiteral("/notes.txt");
        QCOMPARE(outcome.value(QStringLiteral("artifact")).toObject(),
            (QJsonObject { { "output", QStringLiteral("3 %1\n").arg(notes) }, { "ran", "count-lines" } }));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set before any MachineState exists, so that the lists are read from and written to the
        // test's own folder and not the user's.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
        char resolved[PATH_MAX];
        // The path is freed of symbolic links because expectCounted compares it as text with what
        // the program printed. With a linked temporary folder, the linked and the resolved form
        // would differ though they name the same file.
        QVERIFY(::realpath(QFile::encodeName(m_dir.path()).constData(), resolved));
        m_granted = QFile::decodeName(resolved) + QStringLiteral("/granted");
        QVERIFY(QDir().mkpath(m_granted));
        QFile notes(m_granted + QStringLiteral("/notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("one\ntwo\nthree\n");
        notes.close();

        const QString portFile = m_dir.filePath(QStringLiteral("port"));
        m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_service.start(QStringLiteral(WEXA_LOCAL_SERVICE_PATH),
            { QStringLiteral("--demo"), QStringLiteral("--api-key"), kApiKey, QStringLiteral("--port-file"),
                portFile });
        QVERIFY(m_service.waitForStarted());
        // The service's port is learned only from this file, so its appearance is the sign that
        // the service can be reached.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(portFile), 10'000);
        QFile file(portFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_base = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(file.readAll())));
        // pair() is given a code but no address, so the agent has to find the service through this
        // variable, set before either test starts.
        qputenv("WEXA_API", m_base.toString().toUtf8());
    }

    void cleanupTestCase()
    {
        m_service.terminate();
        QVERIFY(m_service.waitForFinished(10'000));
    }

    void pairsByCodeAndCarriesOutAnIntent()
    {
        MemoryKeychain agentKeychain;
        MachineState state(agentKeychain, m_chooser, Clock::real());
        QCoro::waitFor(state.loaded());
        QVERIFY(!state.working());
        declareToolAndFolder(state);
        // Queued before pairing, so the intent is already waiting when the agent's loop starts.
        queueIntent(QStringLiteral("by-code"), m_granted + QStringLiteral("/notes.txt"));

        QCOMPARE(test::waitFor(state.pair(kDemoCode)), MachineState::PairResult::Paired);
        // Pairing by code brings this fixed name, while registration in the next test takes the
        // host's own name.
        QCOMPARE(state.machineName(), QStringLiteral("Demo computer"));
        QVERIFY(state.working());
        expectCounted(QStringLiteral("by-code"), state.credentials()->machineId);

        // The spy is made before stop(), or an early signal could be missed. Waiting for the loop
        // to end keeps state and its keychain, both locals, alive until the loop has finished with
        // them.
        QSignalSpy ended(&state, &MachineState::loopEnded);
        state.stop();
        QTRY_COMPARE(ended.size(), 1);
    }

    void registersAfterSignInAndCarriesOutAnIntent()
    {
        MemoryKeychain sessionKeychain;
        Session session(sessionKeychain, identity());
        QVERIFY(test::waitFor(
            session.signIn(QStringLiteral("demo@wexa.test"), QStringLiteral("Demo-pass-1"), false)));

        MemoryKeychain agentKeychain;
        MachineState state(agentKeychain, m_chooser, Clock::real());
        QCoro::waitFor(state.loaded());
        queueIntent(QStringLiteral("by-registration"), m_granted + QStringLiteral("/notes.txt"));

        QCoro::waitFor(state.registerThisMac(&session));
        // The result of registration isn't returned here; the absence of a problem is what tells
        // that it succeeded.
        QCOMPARE(state.problem(), std::nullopt);
        QCOMPARE(state.machineName(), MachineState::hostName());
        QVERIFY(state.working());
        expectCounted(QStringLiteral("by-registration"), state.credentials()->machineId);

        QSignalSpy ended(&state, &MachineState::loopEnded);
        state.stop();
        QTRY_COMPARE(ended.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAgentEndToEnd)
#include "test_agent_end_to_end.moc"
