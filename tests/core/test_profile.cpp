/*
 * Checks how a profile name, read from WEXA_PROFILE or given directly, shapes the names of the
 * keychain service, application, agent folder and socket. An empty or unset variable gives the
 * default profile, whose names carry no suffix. A name outside the allowed form yields no profile
 * at all, rather than falling back to the default. The tests share the process environment, so
 * each sets the variable before it reads a profile.
 */
#include "core/profile.h"

#include <QTest>

using namespace wexa;

// Every name a profile keeps its things under, and which profile names the
// environment may give.
class TestProfile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row, so a name set by one never reaches the
    // next, even when a check fails halfway.
    void cleanup() { qunsetenv("WEXA_PROFILE"); }

    void namesFollowTheProfile_data()
    {
        QTest::addColumn<QString>("profile"); // empty: the default profile
        QTest::addColumn<QString>("keychain");
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("agentFolder");
        QTest::addColumn<QString>("socket");

        QTest::newRow("default") << ""
                                 << "ai.wexa.client"
                                 << "Wexa"
                                 << "Wexa Agent"
                                 << "wexa-client";
        // The suffix differs by use: "demo" is added as ".demo" to the keychain service, as "
        // (demo)" to the application and folder names, and as "-demo" to the socket name.
        QTest::newRow("demo") << "demo"
                              << "ai.wexa.client.demo"
                              << "Wexa (demo)"
                              << "Wexa Agent (demo)"
                              << "wexa-client-demo";
        QTest::newRow("digits and a dash") << "test-2"
                                           << "ai.wexa.client.test-2"
                                           << "Wexa (test-2)"
                                           << "Wexa Agent (test-2)"
                                           << "wexa-client-test-2";
    }
    void namesFollowTheProfile()
    {
        QFETCH(QString, profile);
        QFETCH(QString, keychain);
        QFETCH(QString, application);
        QFETCH(QString, agentFolder);
        QFETCH(QString, socket);

        qputenv("WEXA_PROFILE", profile.toUtf8());
        const std::optional<Profile> current = Profile::fromEnvironment();
        QVERIFY(current);
        QCOMPARE(current->isDefault(), profile.isEmpty());
        QCOMPARE(current->keychainService(QStringLiteral("ai.wexa.client")), keychain);
        QCOMPARE(current->applicationName(), application);
        QCOMPARE(current->agentFolderName(), agentFolder);
        QCOMPARE(current->socketName(), socket);
        QCOMPARE(Profile::organizationName(), QStringLiteral("Wexa"));
        // The rows run in one process with different names, so current() has to follow the
        // variable as it is now; a value kept from the first row would fail in the second.
        QCOMPARE(Profile::current().agentFolderName(), agentFolder);
    }

    void theDefaultWhenUnset()
    {
        qunsetenv("WEXA_PROFILE");
        QVERIFY(Profile::fromEnvironment());
        QVERIFY(Profile::fromEnvironment()->isDefault());
        // The agent's keychain name changes the same way as the session's.
        QCOMPARE(Profile::named(QStringLiteral("demo"))->keychainService(QStringLiteral("ai.wexa.agent")),
            QStringLiteral("ai.wexa.agent.demo"));
        QCOMPARE(Profile().keychainService(QStringLiteral("ai.wexa.agent")), QStringLiteral("ai.wexa.agent"));
    }

    // Names go into folder, file and keychain names as they are.
    void refusesNamesThatCouldLeadElsewhere_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a path") << "../x";
        QTest::newRow("a slash") << "a/b";
        QTest::newRow("a space") << "my demo";
        QTest::newRow("upper case") << "Demo";
        QTest::newRow("a dot") << "a.b";
        // Tried by itself because a pattern ending in $ also matches just before a final newline.
        QTest::newRow("a final newline") << "demo\n";
        // One character over the longest name allowed; the test below accepts 32.
        QTest::newRow("too long") << QString(33, QLatin1Char('a'));
    }
    void refusesNamesThatCouldLeadElsewhere()
    {
        QFETCH(QString, name);
        QVERIFY(!Profile::named(name));
        // The same name is refused by both ways in, directly and through the environment.
        qputenv("WEXA_PROFILE", name.toUtf8());
        QVERIFY(!Profile::fromEnvironment());
        QVERIFY(Profile::named(QString(32, QLatin1Char('a'))));
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
