#include "core/task_scope.h"

#include "client/owned_reply.h"
#include "fake_server.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

class Emitter : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void fired(int value);
};

// What the tasks report, kept outside their owner.
struct Log {
    int resumed = 0; // bodies that went on after their wait
    int frames = 0; // bodies whose frame still exists
    int finishedOperations = 0;
    bool valuesRight = true; // what the waits gave, and what the bodies captured
};

// Lives in a coroutine frame: counts the frames that exist.
struct FrameProbe {
    explicit FrameProbe(Log& log)
        : log(log)
    {
        ++log.frames;
    }
    ~FrameProbe() { --log.frames; }
    Log& log;
};

// An owner like a widget: it writes its own member after each wait, so a
// resumption into a destroyed owner is a use after free that ASan reports.
class Owner : public QObject {
public:
    explicit Owner(Log& log)
        : log(log)
    {
    }
    Log& log;
    int resumed = 0;
    TaskScope scope; // last: destroyed first
};

enum class Wait { Reply, Operation, Timer, Signal };

// A service operation: a plain task that owns its reply.
QCoro::Task<int> fetchStatus(QNetworkAccessManager* network, QUrl address, Log* log)
{
    std::unique_ptr<QNetworkReply> reply(network->get(QNetworkRequest(address)));
    co_await reply.get();
    ++log->finishedOperations;
    co_return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A service operation that sends its request either before it first waits
// or after a wait (as one that gets a token first does), reporting the reply's
// error when it ends.
QCoro::Task<> fetchLate(QNetworkAccessManager* network, QUrl address, Emitter* before,
    QNetworkReply::NetworkError* error, bool* ended)
{
    const std::shared_ptr<Cancellation> cancellation = Cancellation::current();
    if (before)
        co_await qCoro(before, &Emitter::fired);
    OwnedReply reply(network->get(QNetworkRequest(address)), cancellation);
    co_await qCoro(reply.get()).waitForFinished();
    *error = reply->error();
    *ended = true;
}

} // namespace

class TestTaskScope : public QObject {
    Q_OBJECT

private:
    // What the tasks wait on; all of it outlives the owners.
    fake::FakeServer m_server;
    QNetworkAccessManager m_network;
    Emitter m_emitter;
    std::unique_ptr<QNetworkReply> m_reply;
    QTimer m_timer;
    bool m_timedOut = false;

    void begin(Owner& owner, Wait wait)
    {
        switch (wait) {
        case Wait::Reply:
            m_reply.reset(m_network.get(QNetworkRequest(m_server.url(QStringLiteral("/slow")))));
            owner.scope.spawn([&owner, reply = m_reply.get()]() -> ScopedTask {
                FrameProbe probe(owner.log);
                QNetworkReply* finished = co_await reply;
                owner.log.valuesRight &= finished == reply;
                ++owner.resumed;
                ++owner.log.resumed;
            });
            break;
        case Wait::Operation:
            owner.scope.spawn([&owner, network = &m_network,
                                  address = m_server.url(QStringLiteral("/slow"))]() -> ScopedTask {
                FrameProbe probe(owner.log);
                const int status = co_await fetchStatus(network, address, &owner.log);
                // The captured address is still there after the wait.
                owner.log.valuesRight &= address.path() == QStringLiteral("/slow") && status == 200;
                ++owner.resumed;
                ++owner.log.resumed;
            });
            break;
        case Wait::Timer:
            m_timer.start(30ms);
            owner.scope.spawn([&owner, timer = &m_timer]() -> ScopedTask {
                FrameProbe probe(owner.log);
                co_await qCoro(timer).waitForTimeout();
                ++owner.resumed;
                ++owner.log.resumed;
            });
            break;
        case Wait::Signal:
            owner.scope.spawn([&owner, emitter = &m_emitter]() -> ScopedTask {
                FrameProbe probe(owner.log);
                const auto fired = co_await qCoro(emitter, &Emitter::fired);
                owner.log.valuesRight &= fired == std::optional<int>(7);
                ++owner.resumed;
                ++owner.log.resumed;
            });
            break;
        }
    }

    // Lets the awaited work finish, owner or not.
    void complete(Wait wait, const Log& log)
    {
        switch (wait) {
        case Wait::Reply:
            QTRY_VERIFY(m_reply->isFinished());
            break;
        case Wait::Operation:
            QTRY_COMPARE(log.finishedOperations, 1);
            break;
        case Wait::Timer:
            QTRY_VERIFY(m_timedOut);
            break;
        case Wait::Signal:
            Q_EMIT m_emitter.fired(7);
            break;
        }
        // Queued deliveries and deferred deletes.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        fake::FakeReply slow = fake::FakeReply::text(200, "late");
        slow.delay = 150ms;
        m_server.script("GET", QStringLiteral("/slow"), slow);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { m_timedOut = true; });
    }

    void init() { m_timedOut = false; }
    void cleanup() { m_reply.reset(); }

    void waits_data()
    {
        QTest::addColumn<Wait>("wait");
        QTest::newRow("network reply") << Wait::Reply;
        QTest::newRow("operation that owns its reply") << Wait::Operation;
        QTest::newRow("timer") << Wait::Timer;
        QTest::newRow("signal") << Wait::Signal;
    }

    void resumesWhileTheOwnerLives_data() { waits_data(); }
    void resumesWhileTheOwnerLives()
    {
        QFETCH(Wait, wait);
        Log log;
        Owner owner(log);
        begin(owner, wait);
        QCOMPARE(owner.scope.size(), 1u);
        QCOMPARE(owner.resumed, 0);

        complete(wait, log);
        QCOMPARE(owner.resumed, 1);
        QVERIFY(log.valuesRight);
        QCOMPARE(owner.scope.size(), 0u); // a finished task leaves its scope
        QCOMPARE(log.frames, 0);
    }

    void nothingResumesIntoAGoneOwner_data() { waits_data(); }
    void nothingResumesIntoAGoneOwner()
    {
        QFETCH(Wait, wait);
        Log log;
        auto owner = std::make_unique<Owner>(log);
        begin(*owner, wait);
        QCOMPARE(log.frames, 1);

        owner.reset();
        QCOMPARE(log.frames, 0); // the frame went with the scope

        complete(wait, log);
        QCOMPARE(log.resumed, 0);
    }

    // The body itself deletes its owner, then waits again: it never comes back.
    void ownerDeletedByItsOwnTask()
    {
        Log log;
        auto* owner = new Owner(log);
        owner->scope.spawn([owner, emitter = &m_emitter]() -> ScopedTask {
            FrameProbe probe(owner->log);
            Log& kept = owner->log;
            co_await qCoro(emitter, &Emitter::fired);
            ++kept.resumed;
            delete owner;
            co_await qCoro(emitter, &Emitter::fired);
            ++kept.resumed;
        });
        Q_EMIT m_emitter.fired(1);
        QCoreApplication::processEvents();
        QCOMPARE(log.resumed, 1);
        QCOMPARE(log.frames, 0); // gone at the wait after the delete

        Q_EMIT m_emitter.fired(2);
        QCoreApplication::processEvents();
        QCOMPARE(log.resumed, 1);
    }

    void taskThatEndsAtOnceIsNotKept_data()
    {
        QTest::addColumn<bool>("waitsForAFinishedTask");
        QTest::newRow("no wait") << false;
        QTest::newRow("wait that is ready") << true;
    }
    void taskThatEndsAtOnceIsNotKept()
    {
        QFETCH(bool, waitsForAFinishedTask);
        Log log;
        Owner owner(log);
        owner.scope.spawn([&owner, waitsForAFinishedTask]() -> ScopedTask {
            FrameProbe probe(owner.log);
            if (waitsForAFinishedTask) {
                auto ready = []() -> QCoro::Task<int> { co_return 3; };
                owner.resumed = co_await ready();
            }
            ++owner.log.resumed;
        });
        QCOMPARE(owner.scope.size(), 0u);
        QCOMPARE(log.resumed, 1);
        QCOMPARE(owner.resumed, waitsForAFinishedTask ? 3 : 0);
        QCOMPARE(log.frames, 0);
    }

    void manyTasks()
    {
        constexpr int kTasks = 300;
        Log log;
        auto owner = std::make_unique<Owner>(log);
        for (int i = 0; i < kTasks; ++i)
            begin(*owner, Wait::Signal);
        QCOMPARE(owner->scope.size(), std::size_t(kTasks));
        complete(Wait::Signal, log);
        QCOMPARE(owner->resumed, kTasks);
        QCOMPARE(owner->scope.size(), 0u);

        for (int i = 0; i < kTasks; ++i)
            begin(*owner, Wait::Signal);
        QCOMPARE(log.frames, kTasks);
        owner.reset();
        QCOMPARE(log.frames, 0);
        complete(Wait::Signal, log);
        QCOMPARE(log.resumed, kTasks);
    }

    // Destroying the owner aborts the request its task waits for, whether the
    // operation sent it at once or after a wait of its own; one it had not
    // sent yet is aborted as soon as it is sent.
    void abortsTheRequestsOfAGoneOwner_data()
    {
        QTest::addColumn<bool>("sentAfterAWait");
        QTest::addColumn<bool>("ownerGoesBeforeTheSend");
        QTest::newRow("sent at once") << false << false;
        QTest::newRow("sent after a wait") << true << false;
        QTest::newRow("sent after the owner went") << true << true;
    }
    void abortsTheRequestsOfAGoneOwner()
    {
        QFETCH(bool, sentAfterAWait);
        QFETCH(bool, ownerGoesBeforeTheSend);
        Log log;
        auto owner = std::make_unique<Owner>(log);
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        bool ended = false;
        owner->scope.spawn([&owner = *owner, this, sentAfterAWait, &error, &ended]() -> ScopedTask {
            co_await fetchLate(&m_network, m_server.url(QStringLiteral("/slow")),
                sentAfterAWait ? &m_emitter : nullptr, &error, &ended);
            ++owner.log.resumed;
        });
        if (sentAfterAWait && !ownerGoesBeforeTheSend)
            Q_EMIT m_emitter.fired(1);
        QVERIFY(!ended);

        owner.reset();
        if (ownerGoesBeforeTheSend)
            Q_EMIT m_emitter.fired(1);
        QTRY_VERIFY(ended);
        QCOMPARE(error, QNetworkReply::OperationCanceledError);
        QCOMPARE(log.resumed, 0);
    }

    // A request of a task that ended is left alone when the owner goes.
    void leavesTheRequestsOfAnEndedTask()
    {
        Log log;
        auto owner = std::make_unique<Owner>(log);
        std::unique_ptr<QNetworkReply> reply;
        owner->scope.spawn([&reply, this]() -> ScopedTask {
            reply.reset(m_network.get(QNetworkRequest(m_server.url(QStringLiteral("/slow")))));
            Cancellation::current()->guard(reply.get(), [raw = reply.get()] { raw->abort(); });
            co_return;
        });
        owner.reset();
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
    }

    // A task the scope never took does not run, and its frame goes.
    void untakenTaskNeverRuns()
    {
        Log log;
        {
            auto body = [&log]() -> ScopedTask {
                ++log.resumed;
                co_return;
            };
            ScopedTask task = body();
        }
        QCOMPARE(log.resumed, 0);
    }
};

QTEST_GUILESS_MAIN(TestTaskScope)
#include "test_task_scope.moc"
