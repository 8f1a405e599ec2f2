// The one way out of the client: what it sends first, what it waits for, the
// bound past which it gives up (naming what it gave up in the log), a second
// request that ends it at once, and a second beginning that does not.

#include "fake_reply.h"
#include "fake_server.h"
#include "manual_clock.h"
#include "recorded_messages.h"

#include "app/orderly_quit.h"
#include "client/owned_reply.h"
#include "client/save_order.h"
#include "core/left_to_finish.h"
#include "core/task_scope.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace wexa;
using namespace std::chrono_literals;

namespace {

// The lines logged while log lived.
QStringList lines(const test::RecordedMessages& log)
{
    QStringList texts;
    for (const test::RecordedMessages::Message& message : log.messages())
        texts.append(message.text);
    return texts;
}

// A change sent the way the views send theirs: the request is made before
// the first wait, under whatever cancellation is current.
QCoro::Task<QNetworkReply::NetworkError> patch(QNetworkAccessManager& network, QUrl address)
{
    OwnedReply reply(network.sendCustomRequest(QNetworkRequest(address), "PATCH", "{}"));
    co_await qCoro(reply.get()).waitForFinished(std::chrono::minutes(5));
    co_return reply ? reply->error() : QNetworkReply::OperationCanceledError;
}

// The same as a save's send, with the answer a save gives.
QCoro::Task<SaveOrder::Answer> patchSaved(QNetworkAccessManager& network, QUrl address)
{
    const QNetworkReply::NetworkError error = co_await patch(network, std::move(address));
    if (error != QNetworkReply::NoError)
        co_return fail(ServiceFailure::offline());
    co_return SaveOrder::Answer();
}

} // namespace

class TestOrderlyQuit : public QObject {
    Q_OBJECT

    fake::FakeServer server;
    QNetworkAccessManager network;
    test::ManualClock clock;
    TaskScope scope;

    // A change the user asked for, as a view starts it; then sees its answer.
    void change(const QString& path, std::function<void(QNetworkReply::NetworkError)> then = {})
    {
        scope.spawn([this, path, then = std::move(then)]() -> ScopedTask {
            const auto error = co_await leftToFinish([&] { return patch(network, server.url(path)); });
            if (then)
                then(error);
        });
    }

    // A save of one thing, in its order with the others of that key; its
    // answer goes to answer.
    void save(const QString& path, std::optional<SaveOrder::Answer>& answer)
    {
        scope.spawn([this, path, &answer]() -> ScopedTask {
            QNetworkAccessManager* sending = &network;
            const QUrl address = server.url(path);
            auto saving = SaveOrder::instance().save(
                path, [sending, address] { return patchSaved(*sending, address); });
            answer = co_await std::move(saving);
        });
    }

private Q_SLOTS:
    void cleanup()
    {
        // Nothing of one case is left for the next.
        QTRY_COMPARE(UnfinishedWork::instance().count(), 0);
        server.clearScripts();
        server.clearRequests();
    }

    void endsAtOnceWithNothingUnderWay()
    {
        OrderlyQuit quit(clock);
        QSignalSpy waiting(&quit, &OrderlyQuit::waiting);
        QSignalSpy finished(&quit, &OrderlyQuit::finished);
        quit.request();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(waiting.size(), 0);
    }

    // Ends when the last change is answered, including a change that was
    // sent only as an earlier one was answered, and an edit sent only when
    // quitting asked for it.
    void waitsForEveryChange_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("one change") << "one";
        QTest::newRow("a change sent when the one before is answered") << "chain";
        QTest::newRow("an edit held until quitting asks") << "held";
    }
    void waitsForEveryChange()
    {
        QFETCH(QString, how);
        fake::FakeReply slow = fake::FakeReply::json(200, QJsonObject {});
        slow.delay = 200ms;
        server.script("PATCH", QStringLiteral("/first"), slow);
        server.script("PATCH", QStringLiteral("/second"), slow);

        QObject editor;
        if (how == "one") {
            change(QStringLiteral("/first"));
        } else if (how == "chain") {
            change(QStringLiteral("/first"),
                [this](QNetworkReply::NetworkError) { change(QStringLiteral("/second")); });
        } else {
            connect(&UnfinishedWork::instance(), &UnfinishedWork::commitRequested, &editor,
                [this] { change(QStringLiteral("/first")); });
        }

        OrderlyQuit quit(clock);
        QSignalSpy waiting(&quit, &OrderlyQuit::waiting);
        QSignalSpy finished(&quit, &OrderlyQuit::finished);
        quit.request();
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(finished.size(), 0);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(server.requestsTo(QStringLiteral("/first")).size(), 1);
        QCOMPARE(server.requestsTo(QStringLiteral("/second")).size(), how == "chain" ? 1 : 0);
    }

    // A service that never answers holds the client no longer than the
    // bound: the change is aborted and named in the log.
    void givesUpAtTheBound()
    {
        fake::FakeReply never = fake::FakeReply::json(200, QJsonObject {});
        never.delay = 60s;
        server.script("PATCH", QStringLiteral("/api/outbox/d-1"), never);
        std::optional<QNetworkReply::NetworkError> ended;
        change(QStringLiteral("/api/outbox/d-1"),
            [&ended](QNetworkReply::NetworkError error) { ended = error; });
        QTRY_COMPARE(server.requestsTo(QStringLiteral("/api/outbox/d-1")).size(), 1);

        const test::RecordedMessages log { QString() };
        OrderlyQuit quit(clock, 10s);
        QSignalSpy finished(&quit, &OrderlyQuit::finished);
        quit.request();
        clock.advance(9s);
        QTest::qWait(50);
        QCOMPARE(finished.size(), 0);
        clock.advance(1s);
        QCOMPARE(finished.size(), 1);
        QTRY_VERIFY(ended.has_value());
        QCOMPARE(*ended, QNetworkReply::OperationCanceledError);
        QVERIFY2(lines(log).filter(QStringLiteral("PATCH /api/outbox/d-1")).size() == 1,
            qPrintable(lines(log).join(QLatin1Char('\n'))));
    }

    // What the desktop sends may come twice (a session that stops sends
    // SIGTERM and SIGHUP together): beginning again lets the wait go on, and
    // the change is answered rather than given up.
    void beginningAgainLetsTheWaitGoOn()
    {
        fake::FakeReply slow = fake::FakeReply::json(200, QJsonObject {});
        slow.delay = 300ms;
        server.script("PATCH", QStringLiteral("/slow"), slow);
        std::optional<QNetworkReply::NetworkError> ended;
        change(QStringLiteral("/slow"), [&ended](QNetworkReply::NetworkError error) { ended = error; });

        const test::RecordedMessages log { QString() };
        OrderlyQuit quit(clock);
        QSignalSpy waiting(&quit, &OrderlyQuit::waiting);
        QSignalSpy finished(&quit, &OrderlyQuit::finished);
        quit.begin();
        quit.begin();
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(finished.size(), 0);
        QVERIFY(finished.wait(5000));
        QVERIFY(ended.has_value());
        QCOMPARE(*ended, QNetworkReply::NoError);
        QVERIFY2(lines(log).filter(QStringLiteral("quitting:")).isEmpty(),
            qPrintable(lines(log).join(QLatin1Char('\n'))));
    }

    // Saves of one draft queued behind the one under way when quitting gives
    // up at its bound are given up with it: never sent (the client would cut
    // them off as it ends), answered as failed, and counted in the log.
    void aSaveQueuedBehindOneGivenUpIsNotSent()
    {
        const QString path = QStringLiteral("/api/outbox/drafts/d-1");
        fake::FakeReply never = fake::FakeReply::json(200, QJsonObject {});
        never.delay = 60s;
        server.script("PATCH", path, never);
        // The second waits behind the first and is dropped for the third,
        // which carries it.
        std::optional<SaveOrder::Answer> first, second, third;
        save(path, first);
        save(path, second);
        save(path, third);
        QTRY_COMPARE(server.requestsTo(path).size(), 1);

        const test::RecordedMessages log { QString() };
        OrderlyQuit quit(clock, 10s);
        QSignalSpy finished(&quit, &OrderlyQuit::finished);
        quit.request();
        clock.advance(10s);
        QCOMPARE(finished.size(), 1);
        QTRY_VERIFY(first && second && third);
        QVERIFY(!*first && !*second && !*third);
        QTest::qWait(100);
        QCOMPARE(server.requestsTo(path).size(), 1);
        const QStringList logged = lines(log);
        QVERIFY2(logged.filter(QStringLiteral("quitting: gave up on PATCH ") + path).size() == 1
                && logged.filter(QStringLiteral("quitting: 1 change(s) had not been sent")).size() == 1,
            qPrintable(logged.join(QLatin1Char('\n'))));
    }

    void aSecondRequestEndsAtOnce()
    {
        fake::FakeReply never = fake::FakeReply::json(200, QJsonObject {});
        never.delay = 60s;
        server.script("PATCH", QStringLiteral("/slow"), never);
        change(QStringLiteral("/slow"));
        QTRY_COMPARE(server.requestsTo(QStringLiteral("/slow")).size(), 1);

        const test::RecordedMessages log { QString() };
        OrderlyQuit quit(clock);
        QSignalSpy finished(&quit, &OrderlyQuit::finished);
        quit.request();
        QCOMPARE(finished.size(), 0);
        quit.request();
        QCOMPARE(finished.size(), 1);
        // The work given up no longer counts, and new work is not aborted.
        QTRY_COMPARE(UnfinishedWork::instance().count(), 0);
        server.script("PATCH", QStringLiteral("/later"), fake::FakeReply::json(200, QJsonObject {}));
        std::optional<QNetworkReply::NetworkError> later;
        change(QStringLiteral("/later"), [&later](QNetworkReply::NetworkError error) { later = error; });
        QTRY_VERIFY(later.has_value());
        QCOMPARE(*later, QNetworkReply::NoError);
    }
};

QTEST_GUILESS_MAIN(TestOrderlyQuit)
#include "test_orderly_quit.moc"
