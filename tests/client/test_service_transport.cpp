#include "signed_in_service.h"

#include "client/multipart_form.h"
#include "client/path_segment.h"
#include "client/service_transport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace wexa;
using namespace wexa::fake;
using namespace std::chrono_literals;
using Failure = ServiceTransport::Failure;
using Reply = Result<ServiceReply, Failure>;

// QTest stores the cells of a data row by meta-type, so types used as columns are declared here.
// The macro specializes a Qt template and therefore has to stand outside any namespace.
Q_DECLARE_METATYPE(wexa::ServiceFailure)
Q_DECLARE_METATYPE(wexa::fake::FakeReply)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// These are compared word for word. kFinish is what send and sendRaw give by themselves, and get
// gives kFetch by itself, so both must match the transport's own wording. kScreen goes in with the
// form's request, as kFetch does for the AnyStatus and Stream requests.
const QString kFinish = QStringLiteral("Wexa couldn't finish that. Try again.");
const QString kFetch = QStringLiteral("Wexa couldn't fetch that.");
const QString kScreen = QStringLiteral("Wexa couldn't read that screen.");

// A reply of size bytes: with its length, or streamed in pieces of a
// mebibyte without one. Of a type the stand-in does not compress.
FakeReply ofSize(int status, qint64 size, bool announced)
{
    FakeReply reply = FakeReply::text(status, {}, "application/octet-stream");
    const qint64 piece = 1 << 20;
    if (announced) {
        reply.body = QByteArray(size, 'x');
        return reply;
    }
    // One shared block serves for all the full pieces: QByteArray copies share their data, so a
    // script of 256 MiB holds about one mebibyte here and does not swell what heldBytes() counts.
    const QByteArray whole(piece, 'x');
    // The last piece takes what is left: 2.5 MiB gives two whole pieces and then one of 524288
    // bytes. A size of 0 gives no pieces.
    for (qint64 left = size; left > 0; left -= piece)
        reply.chunks.append(left >= piece ? whole : QByteArray(left, 'x'));
    return reply;
}

// The bytes the program has allocated and not freed: AddressSanitizer's
// count (it keeps freed blocks aside for a while, so the resident size says
// little), else the resident size.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
qint64 heldBytes()
{
    // A weak symbol that nothing defines has a null address, so this test is true only in a build
    // with the sanitizer linked in.
    if (__sanitizer_get_current_allocated_bytes)
        return qint64(__sanitizer_get_current_allocated_bytes());
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm counts resident pages, so 5000 pages of 4096 bytes make 20480000.
    // A field that is absent or not a number reads as 0.
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// The ways a request goes out: the usual sends, a form with a fixed
// refusal text, and the two whose reply the caller judges.
enum class Helper { Send, SendRaw, Multipart, Get, AnyStatus, Stream };

} // namespace

// Declared only here because the macro needs the global namespace and Helper has to be complete
// first.
Q_DECLARE_METATYPE(Helper)

class TestServiceTransport : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;

    // Valid from initTestCase() to cleanupTestCase(); outside that span m_service is null and must
    // not be dereferenced.
    test::SignedInService& service() { return *m_service; }

    // Builds the form request for Helper::Multipart. The content type names the boundary between
    // the parts of the body, so both have to come from the same form. With Refusal::FixedText an
    // error reply gives kScreen, even when its body has an error text of its own.
    static ServiceTransport::Request screenForm(const ServicePath& path)
    {
        MultipartForm form;
        form.addText("question", QStringLiteral("q"));
        form.addFile("files", QStringLiteral("screen.png"), "image/png", "PNG");
        return { .method = "POST",
            .path = path,
            .timeout = ServiceTransport::kSendTimeout,
            .contentType = form.contentType(),
            .body = form.finish(),
            .refusal = ServiceTransport::Refusal::FixedText,
            .fixedText = kScreen };
    }

    // Sends one request in the given way and waits for its outcome, so that a table can treat the
    // six ways alike. The method used in each branch must agree with methodOf(), because replies
    // are scripted by method and path: a PATCH would not meet a reply scripted for POST.
    Reply call(Helper helper, const ServicePath& path = QStringLiteral("/api/thing"))
    {
        const ServiceTransport transport(service().session);
        switch (helper) {
        case Helper::Send:
            return test::waitFor(transport.send("POST", path, QJsonObject { { QStringLiteral("a"), 1 } }));
        case Helper::SendRaw:
            return test::waitFor(transport.sendRaw("PATCH", path, "{\"days\":[]}"));
        case Helper::Multipart:
            return test::waitFor(transport.exchange(screenForm(path)));
        case Helper::Get:
            return test::waitFor(transport.get(path));
        case Helper::AnyStatus:
            return test::waitFor(transport.exchangeAnyStatus(
                { .method = "GET", .path = path, .timeout = 1s, .fixedText = kFetch }));
        // A stream is waited for twice: first until it opens or fails, then until its body has
        // arrived. The parts are then put together as a ServiceReply, so that callers see the same
        // shape as from the other helpers.
        case Helper::Stream: {
            const auto opened = test::waitFor(
                transport.stream({ .method = "GET", .path = path, .timeout = 1s, .fixedText = kFetch }));
            // A request that fails before it opens has no network reply to read. Its failure is
            // passed on unchanged, which the rows for unusable paths compare.
            if (!opened)
                return fail(opened.error());
            // qWaitFor keeps the event loop running, which the reply needs in order to finish. The
            // checking macros of QTest return without a value and cannot be used in a function
            // that returns a Reply, so a time-out ends the program instead.
            if (!QTest::qWaitFor([&] { return opened->get()->isFinished(); }))
                qFatal("the streamed reply did not finish");
            return ServiceReply { opened.value().httpStatus(), {}, opened.value()->readAll() };
        }
        }
        // Each enumerator returns from the switch above. A new Helper needs a branch here and one
        // in methodOf(), or control would arrive at this line, which is undefined.
        Q_UNREACHABLE();
    }

    // Gives the method under which a case must script the reply for call(helper).
    static QByteArray methodOf(Helper helper)
    {
        switch (helper) {
        case Helper::Send:
        case Helper::Multipart:
            return "POST";
        case Helper::SendRaw:
            return "PATCH";
        case Helper::Get:
        case Helper::AnyStatus:
        case Helper::Stream:
            return "GET";
        }
        Q_UNREACHABLE();
    }

private Q_SLOTS:
    void initTestCase() { m_service = std::make_unique<test::SignedInService>(); }
    // QTest runs this before every data row, not just once for each test function, so a row cannot
    // lean on what an earlier one scripted or stored.
    void init() { service().reset(); }
    void cleanupTestCase() { m_service.reset(); }

    // Crosses four helpers with eleven replies, 44 rows in all. An empty fixedText marks a helper
    // that shows the service's own error text; the others show their fixed text for any refusal
    // except a sign-out.
    void mapsRepliesToFailures_data()
    {
        QTest::addColumn<Helper>("helper");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<Failure>>("expected"); // absent: success

        const QByteArray error = R"({"error":"Boom, said the service"})";
        const auto signedOut = std::optional(Failure::signedOut());
        const auto server = [](const QString& text) { return std::optional(Failure::server(text)); };
        const QList<std::tuple<const char*, Helper, QString>> helpers {
            { "send", Helper::Send, QString() },
            { "sendRaw", Helper::SendRaw, QString() },
            { "multipart", Helper::Multipart, kScreen },
            { "get", Helper::Get, kFetch },
        };
        for (const auto& [name, helper, fixedText] : helpers) {
            const auto row
                = [&](const char* what) -> QTestData& { return QTest::addRow("%s: %s", name, what); };
            // The same 500 reply thus gives "Boom, said the service" for send and kFetch for get.
            const bool readsBody = fixedText.isEmpty();
            // 401 and 403 mean signed out for each of these helpers, and here the text in the body
            // is passed over even by those that read it.
            row("403 with an error text") << helper << 403 << error << signedOut;
            row("401") << helper << 401 << QByteArray() << signedOut;
            row("500 with an error text")
                << helper << 500 << error
                << server(readsBody ? QStringLiteral("Boom, said the service") : fixedText);
            // Unless the body is a JSON object whose error is a string, there is no text to show
            // and the helper falls back to its general one. This row and the three after it each
            // break that condition differently.
            row("422 HTML") << helper << 422 << QByteArray("<html>no</html>")
                            << server(readsBody ? kFinish : fixedText);
            row("422 error is an object") << helper << 422 << QByteArray(R"({"error":{"m":"x"}})")
                                          << server(readsBody ? kFinish : fixedText);
            row("422 error is a number")
                << helper << 422 << QByteArray(R"({"error":5})") << server(readsBody ? kFinish : fixedText);
            row("422 no error") << helper << 422 << QByteArray(R"({"message":"x"})")
                                << server(readsBody ? kFinish : fixedText);
            // An empty string is still a string, so it is passed on as it is; only an absent or
            // wrongly typed error is replaced by kFinish.
            row("400 empty error text") << helper << 400 << QByteArray(R"({"error":""})")
                                        << server(readsBody ? QString() : fixedText);
            // Success is the 2xx range alone: 204 and 299 below pass, while 302, just as free of
            // an error text, fails.
            row("302 is not a success")
                << helper << 302 << QByteArray() << server(readsBody ? kFinish : fixedText);
            row("204 empty") << helper << 204 << QByteArray() << std::optional<Failure>();
            row("299") << helper << 299 << QByteArray("x") << std::optional<Failure>();
        }
    }

    void mapsRepliesToFailures()
    {
        QFETCH(Helper, helper);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(std::optional<Failure>, expected);
        // Scripted under the helper's own method, and before call() sends anything.
        service().server.script(methodOf(helper), QStringLiteral("/api/thing"),
            FakeReply::text(status, body, "application/json"));

        const Reply reply = call(helper);

        if (expected) {
            QVERIFY(!reply.ok());
            QCOMPARE(reply.error().kind(), expected->kind());
            QCOMPARE(reply.error().text(), expected->text());
        } else {
            QVERIFY(reply.ok());
            QCOMPARE(reply->status, status);
            QCOMPARE(reply->body, body);
        }
        // Exactly one request arrived: neither a refusal nor a redirect status made the transport
        // try again.
        QCOMPARE(service().serviceRequests().size(), 1);
    }

    // Each row is one state of the session, met by four requests in turn. tokenRequests is the
    // total of exchanges over those four, which tells a session that was dropped from one that was
    // kept.
    void noTokenMeansNothingIsSent_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<Failure>("expected");
        QTest::addColumn<int>("tokenRequests");

        QTest::newRow("no stored session") << "none" << Failure::signedOut() << 0;
        // The first refusal removes the session: the others find none.
        QTest::newRow("identity service refuses the session") << "refused" << Failure::signedOut() << 1;
        // A 500 or a dropped connection says nothing against the session, so it stays stored and
        // each of the four requests tries the exchange again, making 4.
        QTest::newRow("identity service fails") << "fails" << Failure::offline() << 4;
        QTest::newRow("identity service unreachable") << "unreachable" << Failure::offline() << 4;
    }

    void noTokenMeansNothingIsSent()
    {
        QFETCH(QString, situation);
        QFETCH(Failure, expected);
        QFETCH(int, tokenRequests);
        if (situation == QLatin1String("none"))
            service().keychain.remove(Session::kRefreshAccount);
        else if (situation == QLatin1String("refused"))
            service().server.script("POST", QStringLiteral("/identity/v1/token"),
                FakeReply::json(400,
                    QJsonObject { { QStringLiteral("error"),
                        QJsonObject { { QStringLiteral("message"), QStringLiteral("TOKEN_EXPIRED") } } } }));
        else if (situation == QLatin1String("fails"))
            service().server.script("POST", QStringLiteral("/identity/v1/token"),
                FakeReply::json(500, QJsonObject { { QStringLiteral("error"), 1 } }));
        else
            service().server.script("POST", QStringLiteral("/identity/v1/token"), FakeReply::dropped());

        // The situation is not renewed between the helpers, so what the first request does to the
        // session is what the next three find.
        for (Helper helper : { Helper::Send, Helper::SendRaw, Helper::Multipart, Helper::Get }) {
            const Reply reply = call(helper);
            QVERIFY(!reply.ok());
            QCOMPARE(reply.error(), expected);
        }
        // The failure has to come before the request itself goes out, as there is no token to send
        // with it.
        QVERIFY(service().serviceRequests().isEmpty());
        QCOMPARE(service().tokenRequests(), tokenRequests);
    }

    void noReplyFromTheServiceIsOffline()
    {
        // Only the service's path is scripted to drop, so the token exchange before it still
        // succeeds and the failure belongs to the request itself.
        service().server.script("POST", QStringLiteral("/api/thing"), FakeReply::dropped());
        QCOMPARE(call(Helper::Send).error(), Failure::offline());
    }

    // The connection closed before the announced length: Qt may finish such
    // a reply without an error, and a whole JSON body came before the cut.
    void aReplyCutShortIsOffline()
    {
        for (Helper helper : { Helper::Send, Helper::SendRaw, Helper::Multipart, Helper::Get }) {
            // The body is 11 bytes long against an announced 4096. It parses as JSON and has
            // status 200, so only the missing length can show that the reply is incomplete.
            FakeReply cut = FakeReply::text(200, R"({"ok":true})", "application/json");
            cut.announcedLength = 4096;
            service().server.script(methodOf(helper), QStringLiteral("/api/thing"), cut);
            const Reply reply = call(helper);
            QVERIFY(!reply.ok());
            QCOMPARE(reply.error(), Failure::offline());
        }
    }

    // A reply is read as it arrives, up to what its request can hold: a
    // record, a list, or (for a refusal) a short text. One past its bound
    // fails as too large, even when only its announced length is.
    void aReplyPastWhatItCanHoldFails_data()
    {
        QTest::addColumn<bool>("list");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("announced"); // its length, else streamed without one
        QTest::addColumn<std::optional<Failure>>("expected"); // absent: read whole

        // The bounds come from the code under test, so the rows stay one byte either side of them
        // when a bound is changed.
        const qint64 record = ServiceTransport::kMostRecordBytes;
        const qint64 refusal = ReplyBody::kMostRefusalBytes;
        const auto tooLarge = std::optional(Failure::server(ServiceTransport::kTooLarge));
        QTest::newRow("a record at its bound") << false << 200 << record << false << std::optional<Failure>();
        QTest::newRow("a record a byte past it") << false << 200 << record + 1 << false << tooLarge;
        QTest::newRow("a record announced past it") << false << 200 << record + 1 << true << tooLarge;
        // The same size fails in the rows above, where get reads a single record; the bound
        // follows from the kind of request and not from the reply.
        QTest::newRow("a list past a record's bound")
            << true << 200 << record + 1 << false << std::optional<Failure>();
        QTest::newRow("a list a byte past its bound")
            << true << 200 << ServiceTransport::kMostListBytes + 1 << false << tooLarge;
        // The body is read to its end, but get does not show the text of a refusal, so kFetch is
        // the result.
        QTest::newRow("a refusal at its bound")
            << false << 500 << refusal << true << std::optional(Failure::server(kFetch));
        // The size outweighs the status: one byte more and the failure is kTooLarge in place of
        // the fixed text.
        QTest::newRow("a refusal a byte past it") << false << 500 << refusal + 1 << false << tooLarge;
    }
    void aReplyPastWhatItCanHoldFails()
    {
        QFETCH(bool, list);
        QFETCH(int, status);
        QFETCH(qint64, size);
        QFETCH(bool, announced);
        QFETCH(std::optional<Failure>, expected);
        service().server.script("GET", QStringLiteral("/api/thing"), ofSize(status, size, announced));
        const ServiceTransport transport(service().session);

        const Reply reply = test::waitFor(list ? transport.getList(QStringLiteral("/api/thing"))
                                               : transport.get(QStringLiteral("/api/thing")));

        if (expected) {
            QVERIFY(!reply.ok());
            QCOMPARE(reply.error(), *expected);
        } else {
            // The description may be evaluated on success too, and a successful reply has no error
            // to read, hence the second look at ok().
            QVERIFY2(reply.ok(), reply.ok() ? "" : qPrintable(reply.error().text()));
            QCOMPARE(reply->body.size(), size);
        }
    }

    // A compressed body that expands past what the network layer lets it
    // (Qt's own check against such bodies ends the reply with an error)
    // fails as too large, rather than succeeding with what came before.
    void aCompressedBodyThatExpandsTooFarFails()
    {
        service().server.script("GET", QStringLiteral("/api/thing"),
            FakeReply::text(200, QByteArray(ServiceTransport::kMostRecordBytes, ' '), "application/json"));
        const ServiceTransport transport(service().session);

        // getList accepts more than kMostRecordBytes, as an earlier row shows. The expanded size
        // would therefore be within its bound, and the failure has to come from the check on
        // decompression.
        const Reply reply = test::waitFor(transport.getList(QStringLiteral("/api/thing")));

        QVERIFY(!reply.ok());
        QCOMPARE(reply.error(), Failure::server(ServiceTransport::kTooLarge));
        // A server sends Brotli only to a client that offers it. The last request is the one for
        // the list, since the token exchange goes before it.
        QVERIFY(service().server.requests().last().header("Accept-Encoding").contains("br"));
    }

    // A reply far past its bound is not read on: the rest never comes, and
    // reading it took memory for its bound, not for the whole reply.
    void aReplyFarPastItsBoundIsNotReadOn()
    {
        // Sixteen times the bound leaves a wide gap between reading up to the bound and reading
        // everything, so the memory check can be a loose one.
        const qint64 whole = ServiceTransport::kMostRecordBytes * 16;
        FakeReply endless = ofSize(200, whole, false);
        // Paced, so that a client held up for a moment does not find the
        // whole reply waiting for it.
        endless.chunkDelay = 5ms;
        service().server.script("GET", QStringLiteral("/api/thing"), endless);
        const ServiceTransport transport(service().session);
        // Taken once the script is built, so that the memory of the scripted reply itself is not
        // counted as growth.
        const qint64 before = heldBytes();
        qint64 peak = before;
        QTimer sampling;
        // The timer fires while waitFor() runs the event loop, so the peak is sampled during the
        // transfer. Comparing only before and after would miss memory that is freed by the end.
        connect(&sampling, &QTimer::timeout, this, [&peak] { peak = std::max(peak, heldBytes()); });
        sampling.start(1);

        const Reply reply = test::waitFor(transport.get(QStringLiteral("/api/thing")));

        sampling.stop();
        QVERIFY(!reply.ok());
        QCOMPARE(reply.error(), Failure::server(ServiceTransport::kTooLarge));
        // One stream was opened and it ended before its last piece. The server learns of the
        // closed connection a little later than the client gives up, so the check is repeated
        // until it holds or times out.
        QTRY_COMPARE(service().server.streamEnds(QStringLiteral("/api/thing")), QList<bool> { false });
        // The bound, a copy as it grew, and the pieces on their way (about
        // 40 MiB for a bound of 16), not the whole reply (256 MiB).
        QVERIFY2(
            peak - before < whole / 2, qPrintable(QStringLiteral("%1 MiB more").arg((peak - before) >> 20)));
    }

    // A body handed over as it arrives (a download, to disk): every piece in
    // order and none kept, up to the request's bound. A refusal's body is
    // not handed over, and a sink that cannot take more ends the request.
    void aBodyIsHandedOverAsItArrives_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("sinkFails");
        QTest::addColumn<QByteArray>("handed");
        QTest::addColumn<std::optional<Failure>>("expected"); // absent: success

        // 1000 + 1000 + 48 bytes make 2048, which is the mostBytes set in the test below.
        // Different letters and lengths let a lost or swapped piece show in the joined result.
        const QList<QByteArray> pieces { QByteArray(1000, 'a'), QByteArray(1000, 'b'), QByteArray(48, 'c') };
        FakeReply whole = FakeReply::text(200, {});
        whole.chunks = pieces;
        QTest::newRow("at its bound") << whole << false << pieces.join() << std::optional<Failure>();
        FakeReply past = whole;
        // One more byte makes 2049, and it comes in a piece of its own, so the bound must hold for
        // the sum of the pieces rather than for any single one.
        past.chunks.append("d");
        QTest::newRow("a byte past it")
            << past << false << QByteArray() << std::optional(Failure::server(ServiceTransport::kTooLarge));
        FakeReply refused = whole;
        refused.status = 500;
        QTest::newRow("a refusal") << refused << false << QByteArray()
                                   << std::optional(Failure::server(kFetch));
        // The text returned by the sink becomes the text of the failure, of the system kind
        // because the fault is on this side and not the service's.
        QTest::newRow("the sink cannot take it")
            << whole << true << QByteArray() << std::optional(Failure::system(QStringLiteral("Disk full")));
    }
    void aBodyIsHandedOverAsItArrives()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, sinkFails);
        QFETCH(QByteArray, handed);
        QFETCH(std::optional<Failure>, expected);
        service().server.script("GET", QStringLiteral("/api/thing"), reply);
        const ServiceTransport transport(service().session);
        QByteArray received;
        ServiceTransport::Request request {
            .method = "GET", .path = QStringLiteral("/api/thing"), .timeout = 5s, .fixedText = kFetch
        };
        // Must stay equal to the total of the pieces in the data, or the row at the bound and the
        // row past it lose their meaning.
        request.mostBytes = 2048;

        const Reply outcome = test::waitFor(
            transport.exchangeInto(request, [&](QByteArrayView bytes) -> std::optional<QString> {
                // A text from the sink ends the request; nullopt asks for the next piece.
                if (sinkFails)
                    return QStringLiteral("Disk full");
                received.append(bytes);
                return std::nullopt;
            }));

        if (expected) {
            QVERIFY(!outcome.ok());
            QCOMPARE(outcome.error(), *expected);
        } else {
            QVERIFY2(outcome.ok(), outcome.ok() ? "" : qPrintable(outcome.error().text()));
            // The bytes went to the sink, so the reply carries only the outcome and no second copy
            // of the body.
            QVERIFY(outcome->body.isEmpty());
            QCOMPARE(received, handed);
        }
    }

    void requestsCarryAFreshTokenAndTheirBody()
    {
        service().server.script("DELETE", QStringLiteral("/api/lists/l1"), FakeReply::text(200, ""));
        service().server.script("GET", QStringLiteral("/api/calendar"), FakeReply::text(200, "{}"));
        const ServiceTransport transport(service().session);

        QVERIFY(test::waitFor(transport.send("DELETE", QStringLiteral("/api/lists/l1"),
            QJsonObject { { QStringLiteral("why"), QStringLiteral("done") } })));
        // Both values break if they are not encoded: a server may read the "+" of "+01:00" as a
        // space, and "a&b=c" would split into to=a and a further item b=c.
        QVERIFY(test::waitFor(transport.get(QStringLiteral("/api/calendar"),
            { { QStringLiteral("from"), QStringLiteral("2026-01-01T00:00:00+01:00") },
                { QStringLiteral("to"), QStringLiteral("a&b=c") } })));

        const auto requests = service().serviceRequests();
        QCOMPARE(requests.size(), 2);
        const FakeRequest& removal = requests[0];
        QCOMPARE(removal.method, QByteArray("DELETE"));
        QCOMPARE(removal.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(removal.json(), (QJsonObject { { QStringLiteral("why"), QStringLiteral("done") } }));
        const FakeRequest& read = requests[1];
        // A get has no body, so it must not announce a type for one.
        QVERIFY(!read.hasHeader("Content-Type"));
        QVERIFY(read.body.isEmpty());
        QCOMPARE(read.queryValue(QStringLiteral("from")), QStringLiteral("2026-01-01T00:00:00+01:00"));
        QCOMPARE(read.queryValue(QStringLiteral("to")), QStringLiteral("a&b=c"));

        // Each request exchanged the refresh token anew and used that token.
        QCOMPARE(service().tokenRequests(), 2);
        QVERIFY(removal.bearerToken() != read.bearerToken());
        QCOMPARE(service().identity.emailForIdToken(read.bearerToken()),
            std::optional(test::SignedInService::kEmail));
    }

    void neverFollowsARedirectToAnotherHost()
    {
        FakeServer elsewhere;
        // 307 keeps the method and body, so a client that followed it would repeat the POST at the
        // second server, possibly with its bearer token.
        FakeReply redirect = FakeReply::text(307, "");
        redirect.headers.append({ "Location", elsewhere.url(QStringLiteral("/steal")).toEncoded() });
        service().server.script("POST", QStringLiteral("/api/thing"), redirect);

        const Reply reply = call(Helper::Send);

        QVERIFY(!reply.ok());
        QVERIFY(elsewhere.requests().isEmpty());
    }

    // An id is put into a path as exactly one segment: whatever could end the segment or start a
    // query is escaped, and what cannot be expressed that way is refused.
    void anIdIsOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<QString>>("segment"); // absent: refused

        const auto segment = [](const char* text) { return std::optional(QString::fromLatin1(text)); };
        QTest::newRow("plain") << QStringLiteral("em-1") << segment("em-1");
        QTest::newRow("unreserved characters stay") << QStringLiteral("a.b_c~d-9") << segment("a.b_c~d-9");
        QTest::newRow("a slash stays inside") << QStringLiteral("inbox/42") << segment("inbox%2F42");
        QTest::newRow("query and fragment characters")
            << QStringLiteral("a b?c#d%e") << segment("a%20b%3Fc%23d%25e");
        QTest::newRow("plus and ampersand") << QStringLiteral("a+b&c=d") << segment("a%2Bb%26c%3Dd");
        QTest::newRow("dots with more are a name") << QStringLiteral("...") << segment("...");
        QTest::newRow("climbing is one name") << QStringLiteral("../x") << segment("..%2Fx");
        // The percent sign is itself escaped to %25, so decoding once gives back "%2E%2E" and not
        // two dots.
        QTest::newRow("escaped dots stay escaped") << QStringLiteral("%2E%2E") << segment("%252E%252E");
        QTest::newRow("UTF-8") << QStringLiteral("caf\u00e9") << segment("caf%C3%A9");
        // An empty id would leave "/api/w//message", a path that names no item.
        QTest::newRow("empty") << QString() << std::optional<QString>();
        QTest::newRow("dot") << QStringLiteral(".") << std::optional<QString>();
        // Dots are unreserved, so escaping does not help: "/api/w/../message" resolves to
        // "/api/message", another endpoint. Only a segment that is exactly one or two dots has
        // this effect, so "..." is accepted above.
        QTest::newRow("two dots") << QStringLiteral("..") << std::optional<QString>();
    }

    void anIdIsOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<QString>, segment);
        QCOMPARE(pathSegment(id), segment);
        // ServicePath has to agree with pathSegment(): it is usable exactly when the id has a
        // segment, and then puts that escaped form between its two fixed parts.
        const ServicePath path(QStringLiteral("/api/w"), id, QStringLiteral("/message"));
        QCOMPARE(path.usable(), segment.has_value());
        if (segment)
            QCOMPARE(path.text(), QStringLiteral("/api/w/") + *segment + QStringLiteral("/message"));
    }

    // Nothing goes out, not even the token exchange; the request fails with its own fixed text.
    void refusesAPathWithoutASegment_data()
    {
        QTest::addColumn<Helper>("helper");
        QTest::addColumn<QString>("text");

        QTest::newRow("send") << Helper::Send << kFinish;
        QTest::newRow("sendRaw") << Helper::SendRaw << kFinish;
        QTest::newRow("form") << Helper::Multipart << kScreen;
        QTest::newRow("get") << Helper::Get << kFetch;
        QTest::newRow("any status") << Helper::AnyStatus << kFetch;
        QTest::newRow("stream") << Helper::Stream << kFetch;
    }

    void refusesAPathWithoutASegment()
    {
        QFETCH(Helper, helper);
        QFETCH(QString, text);
        // These are the ids that pathSegment() refuses. No reply is scripted, since the request
        // should fail before it is sent.
        for (const QString& id : { QString(), QStringLiteral("."), QStringLiteral("..") }) {
            const Reply reply = call(helper, ServicePath(QStringLiteral("/api/thing"), id));
            QVERIFY(!reply.ok());
            QCOMPARE(reply.error(), Failure::server(text));
        }
        // requests() also counts token exchanges, which serviceRequests() leaves out, so this is
        // the stricter check.
        QVERIFY(service().server.requests().isEmpty());
    }
};

// The guiless main creates a QCoreApplication, enough for networking and timers without a display.
// The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestServiceTransport)
#include "test_service_transport.moc"
