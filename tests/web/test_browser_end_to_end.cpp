// A browser intent from the service's stand-in, carried out by the client's
// agent through the hook the application installs, with the web engine
// loaded only then.

#include "agent_stand_in.h"
#include "fake_web_pages.h"
#include "loaded_library.h"
#include "manual_clock.h"
#include "recording_file_chooser.h"
#include "wait_for.h"

#include "agent/agent.h"
#include "agent/machine_state.h"
#include "app/app_delegate.h"

#include <QApplication>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>

using namespace wexa;

class TestBrowserEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theAgentReadsAPageForTheService()
    {
        test::AgentStandIn stand;
        fake::FakeWebPages pages(stand.server);
        const fake::FakeAgentService::Machine machine = stand.agents.addMachine(QStringLiteral("Office"));
        QNetworkAccessManager network;
        // The credentials go into the same keychain that the delegate is given below, so the
        // client starts as an already paired machine.
        Pairing pairing(stand.agentKeychain, network);
        QVERIFY(
            test::waitFor(pairing.save(Pairing::Credentials { machine.apiKey, machine.id, machine.name })));

        const QString plain = stand.server.url(pages.path(QStringLiteral("plain"))).toString();
        const QString form = stand.server.url(pages.path(QStringLiteral("form"))).toString();
        stand.agents.enqueue(QJsonObject { { QStringLiteral("id"), QStringLiteral("i-1") },
            { QStringLiteral("verb"), QStringLiteral("browser") },
            { QStringLiteral("args"), QJsonObject { { QStringLiteral("url"), plain } } },
            { QStringLiteral("summary"), QStringLiteral("Read a page") } });
        stand.agents.enqueue(QJsonObject { { QStringLiteral("id"), QStringLiteral("i-2") },
            { QStringLiteral("verb"), QStringLiteral("browser") },
            { QStringLiteral("args"),
                QJsonObject { { QStringLiteral("url"), form },
                    { QStringLiteral("action"), QStringLiteral("fields") } } },
            { QStringLiteral("summary"), QStringLiteral("List a form") } });

        test::RecordingFileChooser chooser;
        test::ManualClock clock;
        AppDelegate delegate(
            { stand.sessionKeychain, stand.agentKeychain, chooser, clock, stand.identityConfig() });
        // The hook is connected before the launch, so that it is in place when the agent meets its
        // first browser intent; the check after the launch confirms that it is set.
        delegate.machine().connectBrowser();
        QCoro::waitFor(delegate.launch());
        QVERIFY(Agent::browser());

        // The minute is real time, since this step includes loading the web engine and starting
        // its processes.
        QTRY_COMPARE_WITH_TIMEOUT(stand.agents.completions().size(), 1, 60000);
        QVERIFY(test::libraryLoaded("libQt6WebEngineCore"));
        const QJsonObject read = stand.agents.completions().first().body;
        QCOMPARE(read.value(QStringLiteral("intentId")).toString(), QStringLiteral("i-1"));
        QVERIFY2(read.value(QStringLiteral("ok")).toBool(),
            qPrintable(read.value(QStringLiteral("error")).toString()));
        const QJsonObject artifact = read.value(QStringLiteral("artifact")).toObject();
        QCOMPARE(artifact.value(QStringLiteral("title")).toString(), QStringLiteral("A plain page"));
        QCOMPARE(artifact.value(QStringLiteral("url")).toString(), plain);
        QVERIFY(QFileInfo::exists(artifact.value(QStringLiteral("screenshot")).toString()));
        QVERIFY(artifact.value(QStringLiteral("screenshot")).toString().startsWith(stand.agentFolder()));

        // The agent pauses 2 seconds after work before it asks again (once the
        // service has answered the completion).
        QTRY_VERIFY(clock.requested().contains(std::chrono::milliseconds(Agent::kPauseAfterWork)));
        // The wait above makes sure the pause has been asked for before the clock moves; a manual
        // clock passes no time by itself.
        clock.advance(Agent::kPauseAfterWork);
        QTRY_COMPARE_WITH_TIMEOUT(stand.agents.completions().size(), 2, 60000);
        const QJsonObject listed = stand.agents.completions().at(1).body;
        QVERIFY(listed.value(QStringLiteral("ok")).toBool());
        // Only the start of the list is compared, which is enough to show that the fields arrived;
        // the whole form is compared in the tests of the browser tool.
        QVERIFY(listed.value(QStringLiteral("artifact"))
                    .toObject()
                    .value(QStringLiteral("fields"))
                    .toString()
                    .startsWith(QStringLiteral(R"([["input","text","Your name","fullName"])")));
        delegate.machine().stop();
    }
};

int main(int argc, char* argv[])
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs this attribute set before the application object is made, which is why
    // the test has a main function of its own.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Nothing of the web engine is loaded before the agent asks for a page.
    if (test::libraryLoaded("libQt6WebEngineCore"))
        qFatal("the web engine was loaded at start-up");
    TestBrowserEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_browser_end_to_end.moc"
