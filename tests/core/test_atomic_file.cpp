// Files written whole or not at all, in their folder only: never through a
// link in the name's place, even one swapped in while the file is written.

#include "core/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace wexa;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A folder to write in, and a file elsewhere that must stay as it is.
struct Fixture {
    // In memory where the system offers it: the race below writes a few
    // thousand files, each synced to its disk.
    QTemporaryDir folder { QFileInfo(QStringLiteral("/dev/shm")).isWritable()
            ? QStringLiteral("/dev/shm/wexa-test-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/wexa-test-XXXXXX") };
    QTemporaryDir elsewhere;
    QString name = folder.filePath(QStringLiteral("report.pdf"));
    QString outside = elsewhere.filePath(QStringLiteral("victim.txt"));

    Fixture() { put(outside, "untouched"); }
    QStringList entries() const
    {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Whatever is in the name's place, the new file takes it, readable by
    // the user alone, and nothing else is left in the folder.
    void replacesWhatIsInTheNamesPlace_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("a file") << "file";
        QTest::newRow("a link to a file elsewhere") << "link";
        QTest::newRow("a link to nothing") << "dangling";
    }
    void replacesWhatIsInTheNamesPlace()
    {
        QFETCH(QString, before);
        Fixture f;
        if (before == QLatin1String("file"))
            put(f.name, "the old document, longer than the new one");
        else if (before == QLatin1String("link"))
            QVERIFY(QFile::link(f.outside, f.name));
        else if (before == QLatin1String("dangling"))
            QVERIFY(QFile::link(f.elsewhere.filePath(QStringLiteral("none")), f.name));

        QCOMPARE(AtomicFile::write(f.name, "%PDF new"), std::nullopt);
        const QFileInfo written(f.name);
        QVERIFY(!written.isSymLink());
        QVERIFY(written.isFile());
        QCOMPARE(contentOf(f.name), QByteArray("%PDF new"));
        struct stat status { };
        QCOMPARE(::stat(QFile::encodeName(f.name).constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0600));
        QCOMPARE(f.entries(), QStringList { QStringLiteral("report.pdf") });
        QCOMPARE(contentOf(f.outside), QByteArray("untouched"));
        QVERIFY(!QFileInfo::exists(f.elsewhere.filePath(QStringLiteral("none"))));
    }

    // A name that cannot be replaced fails with the system's reason, and
    // leaves nothing behind.
    void aNameThatCannotBeReplacedFails()
    {
        Fixture f;
        QVERIFY(QDir().mkpath(f.name + QStringLiteral("/inside")));
        const std::optional<QString> refused = AtomicFile::write(f.name, "bytes");
        QVERIFY(refused);
        QVERIFY2(!refused->isEmpty(), "no reason given");
        QVERIFY(QFileInfo(f.name + QStringLiteral("/inside")).isDir());
        QCOMPARE(f.entries(), QStringList { QStringLiteral("report.pdf") });

        const QString noFolder = f.folder.filePath(QStringLiteral("missing/report.pdf"));
        QVERIFY(AtomicFile::write(noFolder, "bytes"));
        QVERIFY(!QFileInfo::exists(noFolder));
    }

    // Written in pieces: until it is committed, the name keeps what it
    // held; one never committed leaves nothing.
    void aFileWrittenInPiecesShowsOnlyWhenCommitted()
    {
        Fixture f;
        put(f.name, "old");
        {
            AtomicFile file(f.name);
            QCOMPARE(file.open(), std::nullopt);
            QCOMPARE(file.append("new "), std::nullopt);
            QCOMPARE(file.append("pieces"), std::nullopt);
            QCOMPARE(contentOf(f.name), QByteArray("old"));
            QCOMPARE(file.commit(), std::nullopt);
        }
        QCOMPARE(contentOf(f.name), QByteArray("new pieces"));
        {
            AtomicFile abandoned(f.name);
            QCOMPARE(abandoned.open(), std::nullopt);
            QCOMPARE(abandoned.append("never shown"), std::nullopt);
        }
        QCOMPARE(contentOf(f.name), QByteArray("new pieces"));
        QCOMPARE(f.entries(), QStringList { QStringLiteral("report.pdf") });
    }

    // Another process that keeps putting a link to a file elsewhere in the
    // name's place, as fast as it can, never gets that file written.
    void aLinkSwappedInDuringTheWriteIsNeverFollowed()
    {
        Fixture f;
        const QByteArray name = QFile::encodeName(f.name);
        const QByteArray target = QFile::encodeName(f.outside);
        std::atomic<bool> stop = false;
        std::atomic<int> planted = 0;
        std::thread swapper([&] {
            while (!stop) {
                ::unlink(name.constData());
                if (::symlink(target.constData(), name.constData()) == 0)
                    ++planted;
            }
        });
        for (int pass = 0; pass < 3000 && contentOf(f.outside) == "untouched"; ++pass)
            AtomicFile::write(f.name, "written by the client");
        stop = true;
        swapper.join();
        QVERIFY(planted > 100);
        QCOMPARE(contentOf(f.outside), QByteArray("untouched"));
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "test_atomic_file.moc"
