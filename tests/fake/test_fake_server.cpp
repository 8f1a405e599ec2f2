// The stand-in is what every network test stands on: these check that it
// answers and records exactly what a test scripts.

#include "fake_server.h"

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace wexa::fake;
using namespace std::chrono_literals;

// Sends real HTTP requests to a FakeServer and compares both sides of the exchange: the reply the
// client gets and the request the server recorded. Each slot makes its own server, so scripts,
// guards and records don't carry over, while one network manager is shared by them all. A test
// scripts the server first, then calls send(), which turns the event loop until the reply ends,
// then reads the results. Two requests bypass send(): one needs a header of its own, the other a
// listener on readyRead before data comes.
class TestFakeServer : public QObject {
    Q_OBJECT

    QNetworkAccessManager m_network;

    // Gives the caller the reply to own once it has ended or ten seconds have passed. The outcome
    // of the wait isn't reported, so a timeout shows only in the caller's comparisons.
    std::unique_ptr<QNetworkReply> send(const QByteArray& method, const QUrl& url,
        const QByteArray& body = {}, const QByteArray& contentType = {})
    {
        QNetworkRequest request(url);
        if (!contentType.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, method, body));
        QCoro::waitFor(qCoro(reply.get()).waitForFinished(10s));
        return reply;
    }

private Q_SLOTS:
    void answersAndRecordsWhatWasScripted()
    {
        FakeServer server;
        FakeReply reply = FakeReply::json(201, QJsonObject { { QStringLiteral("ok"), true } });
        reply.headers.append(qMakePair(QByteArray("X-Extra"), QByteArray("yes")));
        // The script takes the path decoded, with a real space, while the request below asks for
        // a%20b: the two meet only if the server decodes the path before it looks for a script.
        server.script("DELETE", QStringLiteral("/api/things/a b"), reply);

        const QByteArray body = R"({"why":"done"})";
        QUrl url = server.url(QStringLiteral("/api/things/a%20b"));
        // %2B must come out as a plus sign, so "from" reads 1+1, and the & must still part the two
        // values.
        url.setQuery(QStringLiteral("from=1%2B1&to=2"));
        auto answer = send("DELETE", url, body, "application/json");

        QCOMPARE(answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        QCOMPARE(answer->rawHeader("X-Extra"), QByteArray("yes"));
        QCOMPARE(answer->readAll(), QByteArray(R"({"ok":true})"));

        const auto received = server.requests();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0].method, QByteArray("DELETE"));
        QCOMPARE(received[0].path, QStringLiteral("/api/things/a b"));
        QCOMPARE(received[0].queryValue(QStringLiteral("from")), QStringLiteral("1+1"));
        QCOMPARE(received[0].header("content-type"), QByteArray("application/json"));
        QCOMPARE(received[0].body, body);
    }

    void keepsMultipartBodiesByteForByte()
    {
        FakeServer server;
        // The line ends and the closing boundary are part of the comparison, so a server that
        // parsed or trimmed the body would fail here.
        const QByteArray body = "--b\r\nContent-Disposition: form-data; name=\"q\"\r\n\r\nhi\r\n--b--\r\n";
        send("POST", server.url(QStringLiteral("/api/ask")), body, "multipart/form-data; boundary=b");
        QCOMPARE(server.requestsTo(QStringLiteral("/api/ask")).value(0).body, body);
    }

    void repliesInTurnThenKeepsTheLast()
    {
        FakeServer server;
        server.scriptSequence(
            "GET", QStringLiteral("/n"), { FakeReply::text(500, "first"), FakeReply::text(200, "second") });
        QCOMPARE(send("GET", server.url(QStringLiteral("/n")))->readAll(), QByteArray("first"));
        QCOMPARE(send("GET", server.url(QStringLiteral("/n")))->readAll(), QByteArray("second"));
        // The sequence has two replies; a third request gets the second one again, not a 404.
        QCOMPARE(send("GET", server.url(QStringLiteral("/n")))->readAll(), QByteArray("second"));
    }

    void scriptsComeBeforeGuardsAndGuardsBeforeRoutes()
    {
        FakeServer server;
        server.route("GET", QStringLiteral("/api/*"),
            [](const FakeRequest& request) { return FakeReply::text(200, request.path.toUtf8()); });
        server.guard(QStringLiteral("/api/"), [](const FakeRequest& request) -> std::optional<FakeReply> {
            if (request.bearerToken() == QLatin1String("good"))
                return std::nullopt;
            return FakeReply::text(401, "no");
        });
        // send() carries no token, so the guard would answer this path with 401: getting
        // "scripted" shows that the script was looked up first.
        server.script("GET", QStringLiteral("/api/open"), FakeReply::text(200, "scripted"));

        QCOMPARE(send("GET", server.url(QStringLiteral("/api/open")))->readAll(), QByteArray("scripted"));
        auto refused = send("GET", server.url(QStringLiteral("/api/x")));
        QCOMPARE(refused->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);

        // Built by hand because send() can't set an Authorization header. The path has two
        // segments after /api/, so it also shows that the star in the route matches across a
        // slash.
        QNetworkRequest request(server.url(QStringLiteral("/api/x/y")));
        request.setRawHeader("Authorization", "Bearer good");
        std::unique_ptr<QNetworkReply> routed(m_network.get(request));
        QCoro::waitFor(qCoro(routed.get()).waitForFinished(10s));
        QCOMPARE(routed->readAll(), QByteArray("/api/x/y"));

        // Outside both the guard's prefix and the route, so what is left is the server's own 404.
        auto missing = send("GET", server.url(QStringLiteral("/elsewhere")));
        QCOMPARE(missing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    }

    void delaysAndStreamsInPieces()
    {
        FakeServer server;
        FakeReply reply;
        reply.delay = 150ms;
        reply.chunks = { "one\n", "tw", "o\n", "three" };
        reply.chunkDelay = 100ms;
        server.script("POST", QStringLiteral("/stream"), reply);

        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QNetworkReply> answer(
            m_network.post(QNetworkRequest(server.url(QStringLiteral("/stream"))), QByteArray()));
        QList<QByteArray> arrivals;
        // Connected before the event loop turns, so no piece can arrive unnoticed.
        QObject::connect(answer.get(), &QIODevice::readyRead, [&] { arrivals.append(answer->readAll()); });
        QCoro::waitFor(qCoro(answer.get()).waitForFinished(10s));

        // 150 ms before the first piece and three gaps of 100 ms between four pieces make 450 ms
        // at the least.
        QVERIFY(clock.elapsed() >= 450);
        // Two neighbouring pieces may be read together, so three arrivals out of four are enough.
        QVERIFY2(arrivals.size() >= 3, "the pieces arrived as one");
        QCOMPARE(arrivals.join(), QByteArray("one\ntwo\nthree"));
    }

    void dropsTheConnection()
    {
        FakeServer server;
        server.script("GET", QStringLiteral("/drop"), FakeReply::dropped());
        auto answer = send("GET", server.url(QStringLiteral("/drop")));
        QVERIFY(answer->error() != QNetworkReply::NoError);
    }
};

QTEST_GUILESS_MAIN(TestFakeServer)
#include "test_fake_server.moc"
