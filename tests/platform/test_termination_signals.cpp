// Termination signals arrive as a Qt signal on the event loop, and the
// process is not ended by them while the watch is installed; without it,
// the default action is back.

#include "platform/termination_signals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace wexa;

class TestTerminationSignals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachSignalArrivesOnTheEventLoop_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void eachSignalArrivesOnTheEventLoop()
    {
        QFETCH(int, number);
        TerminationSignals watch;
        QSignalSpy received(&watch, &TerminationSignals::received);
        QCOMPARE(::raise(number), 0);
        QCOMPARE(received.size(), 0); // nothing runs inside the handler
        QVERIFY(received.wait(2000));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toInt(), number);
    }

    // Two at once are two: a session that stops sends SIGTERM and SIGHUP
    // together.
    void twoSignalsAreTwo()
    {
        TerminationSignals watch;
        QSignalSpy received(&watch, &TerminationSignals::received);
        ::raise(SIGTERM);
        ::raise(SIGINT);
        QTRY_COMPARE(received.size(), 2);
    }

    void withoutTheWatchASignalEndsTheProcess()
    {
        {
            const TerminationSignals watch;
        }
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::raise(SIGTERM);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGTERM);
    }
};

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "test_termination_signals.moc"
