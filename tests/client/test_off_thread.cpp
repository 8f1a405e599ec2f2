// Work sent off the interface thread (a long list's decode) when the
// application quits: the process does not wait for it to the end, and
// nothing resumes once the application object is gone.

#include "client/lossy.h"
#include "client/off_thread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>

using namespace wexa;

namespace {

// A record that takes its time to read, and counts the reads begun.
struct SlowRecord {
    static inline std::atomic<int> reads = 0;
    static constexpr int kEach = 20; // milliseconds
    static std::optional<SlowRecord> fromJson(const QJsonValue&)
    {
        ++reads;
        QThread::msleep(kEach);
        return SlowRecord {};
    }
    bool operator==(const SlowRecord&) const = default;
};

constexpr int kRecords = 500; // ten seconds of reading

QCoro::Task<> readSlowly(QByteArray body, bool* resumed)
{
    auto decoding = offThread([body] { return decodeJson<Lossy<SlowRecord>>(body); });
    co_await std::move(decoding);
    *resumed = true;
}

// The child process: starts the decode, lets the application object go
// while it runs, then gives any late delivery a new application's event
// loop to arrive in. Prints what it saw.
int quitWhileDecoding(int argc, char** argv)
{
    auto* application = new QCoreApplication(argc, argv);
    QByteArray body = "[0";
    for (int record = 1; record < kRecords; ++record)
        body += ",0";
    body += "]";
    bool resumed = false;
    auto reading = readSlowly(body, &resumed);
    while (SlowRecord::reads == 0)
        QThread::msleep(1);
    QElapsedTimer going;
    going.start();
    delete application;
    const qint64 took = going.elapsed();
    {
        QCoreApplication again(argc, argv);
        QTimer::singleShot(300, &again, &QCoreApplication::quit);
        again.exec();
    }
    std::printf("took %lld resumed %d reads %d\n", took, int(resumed), SlowRecord::reads.load());
    return 0;
}

} // namespace

class TestOffThread : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resumesWithTheResultWhereItWasAwaited()
    {
        SlowRecord::reads = 0;
        const QThread* awaiting = QThread::currentThread();
        const QThread* worked = nullptr;
        auto work = offThread([&worked] {
            worked = QThread::currentThread();
            return decodeJson<Lossy<SlowRecord>>("[1,2,3]");
        });
        const std::optional<Lossy<SlowRecord>> read = QCoro::waitFor(std::move(work));
        QVERIFY(read);
        QCOMPARE(read->values.size(), 3);
        QVERIFY(worked && worked != awaiting);
    }

    // The application object going stops the decode at its next record,
    // in about one record's time rather than the whole list's, and the
    // coroutine that awaited it never resumes, not even once a new event
    // loop runs.
    void quittingStopsADecodeAndResumesNothing()
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--quit-while-decoding") });
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QString said = QString::fromUtf8(child.readAllStandardOutput());
        const QRegularExpressionMatch seen
            = QRegularExpression(QStringLiteral(R"(took (\d+) resumed (\d) reads (\d+))")).match(said);
        QVERIFY2(seen.hasMatch(), qPrintable(said));
        QVERIFY2(seen.captured(1).toLongLong() < 2000, qPrintable(said));
        QCOMPARE(seen.captured(2), QStringLiteral("0"));
        QVERIFY2(seen.captured(3).toInt() < kRecords, qPrintable(said));
    }
};

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--quit-while-decoding") == 0)
        return quitWhileDecoding(argc, argv);
    QCoreApplication application(argc, argv);
    TestOffThread test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_off_thread.moc"
