// One running client per user: a later launch finds the running one through
// its socket, hands its request over and ends; a socket left by a process
// that died does not stop a new one from running.

#include "platform/single_instance.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace wexa;

class TestSingleInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFirstRunsAndALaterLaunchHandsOver()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("client.socket"));
        SingleInstance first(path);
        QVERIFY(first.claim());
        QVERIFY(QFileInfo::exists(path));
        QSignalSpy asked(&first, &SingleInstance::activationRequested);

        SingleInstance later(path);
        QVERIFY(!later.claim());
        QVERIFY(asked.wait(5'000));
        QCOMPARE(asked.size(), 1);
    }

    // "wexa --ask" is what a desktop's own shortcut runs where no portal
    // gives the client a key.
    void aLaterLaunchAsksForWhatItsArgumentsSay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ask");
        QTest::newRow("wexa") << QStringList { QStringLiteral("wexa") } << false;
        QTest::newRow("wexa --ask") << QStringList { QStringLiteral("wexa"), QStringLiteral("--ask") }
                                    << true;
        QTest::newRow("--ask as the program's own name")
            << QStringList { QStringLiteral("--ask"), QStringLiteral("--other") } << false;
    }

    void aLaterLaunchAsksForWhatItsArgumentsSay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ask);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("client.socket"));
        SingleInstance first(path);
        QVERIFY(first.claim());
        QSignalSpy opened(&first, &SingleInstance::activationRequested);
        QSignalSpy asked(&first, &SingleInstance::askRequested);

        SingleInstance later(path);
        QVERIFY(!later.claim(SingleInstance::requestOf(arguments)));
        QSignalSpy& wanted = ask ? asked : opened;
        QVERIFY(wanted.wait(5'000));
        QCOMPARE(wanted.size(), 1);
        QTest::qWait(50);
        QCOMPARE((ask ? opened : asked).size(), 0);
    }

    // What a process that died may leave where the socket goes.
    void leftoversDoNotStopTheNext_data()
    {
        QTest::addColumn<bool>("socket");
        QTest::newRow("a socket nobody listens on") << true;
        QTest::newRow("a plain file") << false;
    }

    void leftoversDoNotStopTheNext()
    {
        QFETCH(bool, socket);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("client.socket"));
        if (socket) {
            // A server that ends without removing its socket file, as a
            // killed process does.
            QLocalServer dead;
            dead.setSocketOptions(QLocalServer::UserAccessOption);
            QVERIFY(dead.listen(path));
            QFile::rename(path, path + QStringLiteral(".kept"));
            dead.close();
            QFile::rename(path + QStringLiteral(".kept"), path);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFileInfo::exists(path));

        SingleInstance next(path);
        QVERIFY(next.claim());
        QSignalSpy asked(&next, &SingleInstance::activationRequested);
        SingleInstance later(path);
        QVERIFY(!later.claim());
        QVERIFY(asked.wait(5'000));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
