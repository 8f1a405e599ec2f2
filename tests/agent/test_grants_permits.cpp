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
class TestGrantsPermits : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataHome;
    QTemporaryDir m_tree;
    QString m_root;
    QString m_savedDirectory;

    QString at(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
        // The temporary folder itself may lie behind a link.
        char resolved[PATH_MAX];
        QVERIFY(::realpath(QFile::encodeName(m_tree.path()).constData(), resolved));
        m_root = QFile::decodeName(resolved);

        for (const char* folder : { "granted/sub", "granted2", "outside", "deleted" })
            QVERIFY(QDir().mkpath(at(QString::fromLatin1(folder))));
        for (const char* file : { "granted/sub/file.txt", "outside/secret.txt", "granted2/x" }) {
            QFile f(at(QString::fromLatin1(file)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link(at(QStringLiteral("outside")), at(QStringLiteral("granted/link-out"))));
        QVERIFY(QFile::link(at(QStringLiteral("outside/not-yet")), at(QStringLiteral("granted/dangling"))));
        QVERIFY(QFile::link(at(QStringLiteral("granted/sub")), at(QStringLiteral("link-in"))));

        Grants::add(at(QStringLiteral("deleted")));
        Grants::add(at(QStringLiteral("granted")));
        QVERIFY(QDir(at(QStringLiteral("deleted"))).removeRecursively());

        m_savedDirectory = QDir::currentPath();
        QDir::setCurrent(at(QStringLiteral("granted")));
    }
    void cleanupTestCase() { QDir::setCurrent(m_savedDirectory); }

    void permits_data()
    {
        QTest::addColumn<QString>("path"); // "@" stands for the root of the tree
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
        QTest::newRow("climbing out of a part not made yet") << "@/granted/new/../../outside"
                                                             << "";
        QTest::newRow("a link inside pointing out") << "@/granted/link-out/secret.txt"
                                                    << "";
        QTest::newRow("a file not made yet behind a link pointing out") << "@/granted/link-out/new.txt"
                                                                        << "";
        QTest::newRow("a dangling link inside") << "@/granted/dangling"
                                                << "";
        QTest::newRow("a link outside pointing in") << "@/link-in/file.txt"
                                                    << "@/granted/sub/file.txt";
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
        QTest::newRow("a path through a file") << "@/granted/sub/file.txt/x"
                                               << "";
        QTest::newRow("a nul character")
            << QStringLiteral("@/granted/sub") + QChar(0) + QStringLiteral("/../../outside") << "";
    }
    void permits()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        path.replace(QLatin1Char('@'), m_root);
        const std::optional<QString> permitted = Grants::permits(path);
        if (expected.isEmpty()) {
            QVERIFY2(!permitted, qPrintable(permitted.value_or(QString())));
        } else {
            QVERIFY(permitted);
            QCOMPARE(*permitted, expected.replace(QLatin1Char('@'), m_root));
        }
    }

    void grantReachedThroughALinkGrantsItsTarget()
    {
        const QStringList saved = Grants::folders();
        Grants::remove(at(QStringLiteral("granted")));
        QVERIFY(!Grants::permits(at(QStringLiteral("granted/sub/file.txt"))));
        Grants::add(at(QStringLiteral("link-in")));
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
        QVERIFY(Grants::permits(at(QStringLiteral("granted/sub/file.txt"))));
    }
};

QTEST_GUILESS_MAIN(TestGrantsPermits)
#include "test_grants_permits.moc"
