/*
 * Checks Grants::permits(), which answers with the resolved path when a path may be used and with
 * nothing when it may not. The tree and the home folder are built once, and the XDG variables
 * point into that home before the first grant is added. The table test tries paths against three
 * grants, one of them deleted since, and the later tests change the grants themselves. Grants are
 * state shared by the tests, so a test that changes them puts them back at its end.
 */
#include "agent/agent_folder.h"
#include "agent/grants.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace wexa;

// Whether a path lies inside a granted folder, against a small tree:
//
//   root/granted/            granted
//   root/granted/sub/file.txt
//   root/granted/link-out -> root/outside
//   root/granted/dangling -> root/outside/not-yet
//   root/granted2/           a sibling whose name begins like the grant
//   root/outside/secret.txt
//   root/link-in -> root/granted/sub
//   root/deleted/            granted, then deleted
//   root/granted/to-agent -> home/data/Wexa Agent
//   root/granted/to-config -> home/config
//
// and a home folder, granted whole, that holds the data and settings folders:
//
//   home/data/               XDG_DATA_HOME: "Wexa Agent" (the agent's lists), "Wexa" (the client's data)
//   home/config/             XDG_CONFIG_HOME: "Wexa" (the client's settings)
class TestGrantsPermits : public QObject {
    Q_OBJECT

    QTemporaryDir m_tree;
    QTemporaryDir m_homeDir;
    // The real path of m_tree. permits() answers with resolved paths, so the expected ones have to
    // start from a resolved root to compare equal.
    QString m_root;
    QString m_home;
    QString m_savedDirectory;

    QString at(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }
    QString home(const QString& relative) const { return m_home + QLatin1Char('/') + relative; }

    // Gives an empty string when the path does not exist, since realpath() fails then. realpath()
    // may fill up to PATH_MAX bytes, which sets the size of the buffer.
    static QString realPathOf(const QString& path)
    {
        char resolved[PATH_MAX];
        if (!::realpath(QFile::encodeName(path).constData(), resolved))
            return {};
        return QFile::decodeName(resolved);
    }

    // Runs check with only folder granted, then puts the grants back.
    template <typename Check> void withOnlyGrant(const QString& folder, Check check)
    {
        // Keeps the list before anything is removed, both to loop over while the grants change and
        // to add them again in the same order.
        const QStringList saved = Grants::folders();
        for (const QString& granted : saved)
            Grants::remove(granted);
        Grants::add(folder);
        // A failed QVERIFY inside check returns from the lambda alone, so the steps below still
        // restore the grants.
        check();
        Grants::remove(folder);
        for (const QString& granted : saved)
            Grants::add(granted);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A profile inherited from the environment would change the name of the agent's folder, as
        // "demo" turns it into "Wexa Agent (demo)", and the paths expected below would not match.
        qunsetenv("WEXA_PROFILE");
        // The temporary folders themselves may lie behind a link.
        m_root = realPathOf(m_tree.path());
        m_home = realPathOf(m_homeDir.path());
        QVERIFY(!m_root.isEmpty() && !m_home.isEmpty());
        for (const char* folder : { "data/Wexa/Wexa", "config/Wexa", "data/Wexa Agents" })
            QVERIFY(QDir().mkpath(home(QString::fromLatin1(folder))));
        // Has to come before the first Grants::add(), so that the agent's folder is already the
        // one inside the temporary home and not the user's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home(QStringLiteral("config"))));
        QCOMPARE(AgentFolder::path(), home(QStringLiteral("data/Wexa Agent")));

        for (const char* folder : { "granted/sub", "granted2", "outside", "deleted" })
            QVERIFY(QDir().mkpath(at(QString::fromLatin1(folder))));
        for (const char* file : { "granted/sub/file.txt", "outside/secret.txt", "granted2/x" }) {
            QFile f(at(QString::fromLatin1(file)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link(at(QStringLiteral("outside")), at(QStringLiteral("granted/link-out"))));
        // A symbolic link stores a path and does not need its target, so this one can point at a
        // file that is not there.
        QVERIFY(QFile::link(at(QStringLiteral("outside/not-yet")), at(QStringLiteral("granted/dangling"))));
        QVERIFY(QFile::link(at(QStringLiteral("granted/sub")), at(QStringLiteral("link-in"))));
        QVERIFY(QFile::link(home(QStringLiteral("data/Wexa Agent")), at(QStringLiteral("granted/to-agent"))));
        QVERIFY(QFile::link(home(QStringLiteral("config")), at(QStringLiteral("granted/to-config"))));

        Grants::add(m_home);
        // Granted while it still exists and deleted three lines further on, which leaves a grant
        // whose folder is gone.
        Grants::add(at(QStringLiteral("deleted")));
        Grants::add(at(QStringLiteral("granted")));
        QVERIFY(QDir(at(QStringLiteral("deleted"))).removeRecursively());

        m_savedDirectory = QDir::currentPath();
        // Relative paths in the table start from here: sub/file.txt means
        // root/granted/sub/file.txt, and ../outside/secret.txt leads out of the grant.
        QDir::setCurrent(at(QStringLiteral("granted")));
    }
    void cleanupTestCase() { QDir::setCurrent(m_savedDirectory); }

    void permits_data()
    {
        QTest::addColumn<QString>("path"); // "@" stands for the root of the tree, "~" for home
        QTest::addColumn<QString>("expected"); // the resolved path; empty: refused

        QTest::newRow("the granted folder") << "@/granted"
                                            << "@/granted";
        QTest::newRow("the granted folder with a slash") << "@/granted/"
                                                         << "@/granted";
        QTest::newRow("a file inside") << "@/granted/sub/file.txt"
                                       << "@/granted/sub/file.txt";
        QTest::newRow("a file not made yet") << "@/granted/sub/new.txt"
                                             << "@/granted/sub/new.txt";
        QTest::newRow("folders not made yet") << "@/granted/new/deeper/x"
                                              << "@/granted/new/deeper/x";
        QTest::newRow("dot segments that stay inside") << "@/granted/./sub/../sub/file.txt"
                                                       << "@/granted/sub/file.txt";
        QTest::newRow("climbing out with ..") << "@/granted/../outside/secret.txt"
                                              << "";
        // The part called new does not exist, yet its dot segments still count: new and the first
        // .. cancel out, the second .. leaves granted, and the path ends at root/outside.
        QTest::newRow("climbing out of a part not made yet") << "@/granted/new/../../outside"
                                                             << "";
        QTest::newRow("a link inside pointing out") << "@/granted/link-out/secret.txt"
                                                    << "";
        // The file is missing, but the folder before it is a link that resolves to root/outside.
        // Judging the path by its spelling alone would let a new file be made there.
        QTest::newRow("a file not made yet behind a link pointing out") << "@/granted/link-out/new.txt"
                                                                        << "";
        // The target is missing, so this could be mistaken for a file not made yet. Writing to it
        // would create outside/not-yet, beyond the grant.
        QTest::newRow("a dangling link inside") << "@/granted/dangling"
                                                << "";
        // What counts is where the path leads. The link lies outside the grant, but its target is
        // inside, and the answer is the target's path.
        QTest::newRow("a link outside pointing in") << "@/link-in/file.txt"
                                                    << "@/granted/sub/file.txt";
        // The text of this path begins with that of root/granted, so comparing mere prefixes would
        // accept it. The match has to end at a slash or at the end of the path.
        QTest::newRow("a sibling whose name begins like the grant") << "@/granted2/x"
                                                                    << "";
        QTest::newRow("the sibling itself") << "@/granted2"
                                            << "";
        QTest::newRow("inside a deleted grant") << "@/deleted/x"
                                                << "";
        QTest::newRow("the root") << "/"
                                  << "";
        QTest::newRow("a system file") << "/etc/passwd"
                                       << "";
        QTest::newRow("relative, from the current folder") << "sub/file.txt"
                                                           << "@/granted/sub/file.txt";
        QTest::newRow("relative, climbing out of the current folder") << "../outside/secret.txt"
                                                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        // file.txt is a plain file, so nothing can lie below it. This is not the same as a folder
        // that has yet to be made.
        QTest::newRow("a path through a file") << "@/granted/sub/file.txt/x"
                                               << "";
        // A C string ends at the nul, so a system call would see just root/granted/sub, which is
        // inside the grant, while the full text climbs out to root/outside.
        QTest::newRow("a nul character")
            << QStringLiteral("@/granted/sub") + QChar(0) + QStringLiteral("/../../outside") << "";

        // The agent's and the client's own folders, inside the granted home.
        QTest::newRow("a file in a granted home") << "~/notes.txt"
                                                  << "~/notes.txt";
        // The home folder is granted whole, so from here on a refusal inside it comes from the
        // folders that are kept out in spite of a grant.
        QTest::newRow("the agent's tools") << "~/data/Wexa Agent/tools.json"
                                           << "";
        QTest::newRow("the agent's grants") << "~/data/Wexa Agent/grants.json"
                                            << "";
        QTest::newRow("the agent's folder itself") << "~/data/Wexa Agent"
                                                   << "";
        QTest::newRow("a file not made yet in the agent's folder") << "~/data/Wexa Agent/new/tools.json"
                                                                   << "";
        QTest::newRow("into the agent's folder with ..") << "~/data/Wexa/../Wexa Agent/tools.json"
                                                         << "";
        // The kept-out folder is matched by its whole name too: "Wexa Agents" begins with "Wexa
        // Agent" but is a different folder and stays permitted.
        QTest::newRow("a sibling whose name begins like the agent's folder") << "~/data/Wexa Agents/x"
                                                                             << "~/data/Wexa Agents/x";
        QTest::newRow("the client's settings") << "~/config/Wexa/Wexa.conf"
                                               << "";
        QTest::newRow("the client's data") << "~/data/Wexa/Wexa/QtWebEngine/x"
                                           << "";
        // The link leads into home, which is granted, so having left root/granted is not enough to
        // refuse this path. It is refused because its target lies in the agent's folder.
        QTest::newRow("a link in a grant leading to the agent's folder") << "@/granted/to-agent/tools.json"
                                                                         << "";
        QTest::newRow("a file not made yet behind a link to the agent's folder")
            << "@/granted/to-agent/x.json"
            << "";
        QTest::newRow("the link to the agent's folder itself") << "@/granted/to-agent"
                                                               << "";
        QTest::newRow("a link in a grant leading to the settings") << "@/granted/to-config/Wexa/Wexa.conf"
                                                                   << "";
        // The link leads to home/config, where just the Wexa folder is kept out. A file beside
        // that folder is covered by the grant on home, and the answer is its path there.
        QTest::newRow("beside the settings behind that link") << "@/granted/to-config/other.conf"
                                                              << "~/config/other.conf";
    }
    void permits()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The real folders are known only at run time, so the table uses placeholders:
        // "@/granted/sub" becomes m_root followed by /granted/sub.
        path.replace(QLatin1Char('@'), m_root).replace(QLatin1Char('~'), m_home);
        const std::optional<QString> permitted = Grants::permits(path);
        if (expected.isEmpty()) {
            QVERIFY2(!permitted, qPrintable(permitted.value_or(QString())));
        } else {
            QVERIFY(permitted);
            QCOMPARE(
                *permitted, expected.replace(QLatin1Char('@'), m_root).replace(QLatin1Char('~'), m_home));
        }
    }

    void grantingTheAgentsFolderGrantsNothingInIt()
    {
        const QString agent = AgentFolder::path();
        withOnlyGrant(agent, [&] {
            // The grant itself is accepted and listed. It is permits() that refuses, so a folder
            // showing up in folders() does not prove that paths in it can be used.
            QCOMPARE(Grants::folders(), QStringList { agent });
            QVERIFY(!Grants::permits(agent + QStringLiteral("/tools.json")));
            QVERIFY(!Grants::permits(agent + QStringLiteral("/grants.json")));
            QVERIFY(!Grants::permits(agent));
        });
        // Granted through a link to it, the same.
        withOnlyGrant(at(QStringLiteral("granted/to-agent")),
            [&] { QVERIFY(!Grants::permits(at(QStringLiteral("granted/to-agent/tools.json")))); });
    }

    // Under another profile its own agent folder is kept out, and so is the
    // default profile's.
    void aProfileKeepsBothAgentFoldersOut()
    {
        qputenv("WEXA_PROFILE", "demo");
        const QString demo = AgentFolder::path();
        QCOMPARE(demo, home(QStringLiteral("data/Wexa Agent (demo)")));
        // Added after the switch to the demo profile and removed before the switch back, so that
        // both calls work under the same profile.
        Grants::add(m_home);
        QVERIFY(!Grants::permits(demo + QStringLiteral("/tools.json")));
        QVERIFY(!Grants::permits(home(QStringLiteral("data/Wexa Agent/tools.json"))));
        QVERIFY(!Grants::permits(home(QStringLiteral("config/Wexa/Wexa (demo).conf"))));
        // An ordinary file in the same grant is permitted, which shows that the refusals above do
        // not come from a missing grant.
        QCOMPARE(Grants::permits(home(QStringLiteral("notes.txt"))), home(QStringLiteral("notes.txt")));
        Grants::remove(m_home);
        qunsetenv("WEXA_PROFILE");
        QCOMPARE(AgentFolder::path(), home(QStringLiteral("data/Wexa Agent")));
    }

    void grantReachedThroughALinkGrantsItsTarget()
    {
        const QStringList saved = Grants::folders();
        Grants::remove(at(QStringLiteral("granted")));
        // With this grant gone the file is refused, so the permission checked next can come only
        // from the grant on the link.
        QVERIFY(!Grants::permits(at(QStringLiteral("granted/sub/file.txt"))));
        Grants::add(at(QStringLiteral("link-in")));
        // link-in points to root/granted/sub, so granting the link covers the file under its
        // direct path, which does not mention the link.
        QCOMPARE(Grants::permits(at(QStringLiteral("granted/sub/file.txt"))),
            at(QStringLiteral("granted/sub/file.txt")));
        QVERIFY(!Grants::permits(at(QStringLiteral("granted/link-out"))));
        Grants::remove(at(QStringLiteral("link-in")));
        for (const QString& folder : saved)
            Grants::add(folder);
    }

    void nothingIsPermittedWithoutGrants()
    {
        const QStringList saved = Grants::folders();
        for (const QString& folder : saved)
            Grants::remove(folder);
        QVERIFY(!Grants::permits(at(QStringLiteral("granted/sub/file.txt"))));
        for (const QString& folder : saved)
            Grants::add(folder);
        // The same path is permitted again once the grants are back, so the refusal above was due
        // to the empty list and not to the path.
        QVERIFY(Grants::permits(at(QStringLiteral("granted/sub/file.txt"))));
    }
};

QTEST_GUILESS_MAIN(TestGrantsPermits)
#include "test_grants_permits.moc"
