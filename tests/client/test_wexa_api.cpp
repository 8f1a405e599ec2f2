#include "signed_in_service.h"

#include "fake_ask_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;
using Failure = WexaAPI::Failure;
using Reply = Result<ServiceReply, Failure>;

// Makes the type known to Qt's meta-type system, which QTest::addColumn and QFETCH rely on to
// carry values from the data rows.
Q_DECLARE_METATYPE(wexa::ServiceFailure)

namespace {

// kFinish is the fallback of send and sendRaw when the body has no usable error text. get and
// multipart always use their own text, kFetch and kScreen, for a server failure.
const QString kFinish = QStringLiteral("Wexa couldn't finish that. Try again.");
const QString kFetch = QStringLiteral("Wexa couldn't fetch that.");
const QString kScreen = QStringLiteral("Wexa couldn't read that screen.");

// Names the four ways of sending, so that a test can run the same case through each. A new value
// needs a case in both call() and methodOf().
enum class Helper { Send, SendRaw, Multipart, Get };

} // namespace

// Stands outside the namespace because the macro specialises a Qt template and has to be used at
// global scope.
Q_DECLARE_METATYPE(Helper)

class TestWexaAPI : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;

    test::SignedInService& service() { return *m_service; }

    // Sends one request through the chosen helper and waits for its result. The bodies are
    // arbitrary; the tests using this look at the reply and not at what was sent.
    Reply call(Helper helper, const QString& path = QStringLiteral("/api/thing"))
    {
        // A QPointer becomes null if the session is destroyed. This local one lives until
        // waitFor() has returned, so it outlasts the request.
        QPointer<Session> session(&service().session);
        switch (helper) {
        case Helper::Send:
            return test::waitFor(
                WexaAPI::send(session, path, QJsonObject { { QStringLiteral("a"), 1 } }, "POST"));
        case Helper::SendRaw:
            return test::waitFor(WexaAPI::sendRaw(session, path, "{\"days\":[]}", "PATCH"));
        case Helper::Multipart:
            return test::waitFor(
                WexaAPI::sendMultipart(session, path, QStringLiteral("q"), {}, "PNG", std::nullopt));
        case Helper::Get:
            return test::waitFor(WexaAPI::get(session, path, {}));
        }
        Q_UNREACHABLE();
    }

    // Must name the same methods that call() uses. Replies are scripted by method and path, so a
    // difference here would leave the scripted reply unused.
    static QByteArray methodOf(Helper helper)
    {
        switch (helper) {
        case Helper::Send:
        case Helper::Multipart:
            return "POST";
        case Helper::SendRaw:
            return "PATCH";
        case Helper::Get:
            return "GET";
        }
        Q_UNREACHABLE();
    }

    // Asks and returns the answer, for tests that expect success. A failure ends the whole run
    // through qFatal, because QVERIFY leaves with a plain return and can't be used in a function
    // that returns a value.
    Answer ask(const QString& question, QList<Turn> history = {}, std::optional<QByteArray> screenshot = {},
        std::optional<Viewing> viewing = {})
    {
        auto answer = test::waitFor(service().api().ask(question, history, screenshot, viewing));
        if (!answer)
            qFatal("ask failed: %s", qPrintable(answer.error().text()));
        return answer.value();
    }

private Q_SLOTS:
    void initTestCase() { m_service = std::make_unique<test::SignedInService>(); }
    void init() { service().reset(); }
    void cleanupTestCase() { m_service.reset(); }

    void mapsRepliesToFailures_data()
    {
        QTest::addColumn<Helper>("helper");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<Failure>>("expected"); // absent: success

        const QByteArray error = R"({"error":"Boom, said the service"})";
        const auto signedOut = std::optional(Failure::signedOut());
        const auto server = [](const QString& text) { return std::optional(Failure::server(text)); };
        // The text is empty for the helpers that show the service's own error. The others have a
        // fixed text, which is used for every server failure.
        const QList<std::tuple<const char*, Helper, QString>> helpers {
            { "send", Helper::Send, QString() },
            { "sendRaw", Helper::SendRaw, QString() },
            { "multipart", Helper::Multipart, kScreen },
            { "get", Helper::Get, kFetch },
        };
        for (const auto& [name, helper, fixedText] : helpers) {
            // Puts the helper's name before the row's, as in "get: 401". Eleven rows for each of
            // four helpers make 44 in all.
            const auto row
                = [&](const char* what) -> QTestData& { return QTest::addRow("%s: %s", name, what); };
            const bool readsBody = fixedText.isEmpty();
            // 403 means signed out for every helper, and the error text in the body is dropped.
            row("403 with an error text") << helper << 403 << error << signedOut;
            row("401") << helper << 401 << QByteArray() << signedOut;
            // For example, send and sendRaw give "Boom, said the service", multipart gives kScreen
            // and get gives kFetch.
            row("500 with an error text")
                << helper << 500 << error
                << server(readsBody ? QStringLiteral("Boom, said the service") : fixedText);
            // This row and the next three have no error text to show: the body isn't JSON, the
            // error isn't a string, or the key is missing. The helpers that read the body then
            // fall back to kFinish.
            row("422 HTML") << helper << 422 << QByteArray("<html>no</html>")
                            << server(readsBody ? kFinish : fixedText);
            row("422 error is an object") << helper << 422 << QByteArray(R"({"error":{"m":"x"}})")
                                          << server(readsBody ? kFinish : fixedText);
            row("422 error is a number")
                << helper << 422 << QByteArray(R"({"error":5})") << server(readsBody ? kFinish : fixedText);
            row("422 no error") << helper << 422 << QByteArray(R"({"message":"x"})")
                                << server(readsBody ? kFinish : fixedText);
            // An empty string is still a string, so the helpers that read the body use it as it is
            // and do not fall back to kFinish.
            row("400 empty error text") << helper << 400 << QByteArray(R"({"error":""})")
                                        << server(readsBody ? QString() : fixedText);
            row("302 is not a success")
                << helper << 302 << QByteArray() << server(readsBody ? kFinish : fixedText);
            row("204 empty") << helper << 204 << QByteArray() << std::optional<Failure>();
            // A status at the top of the 2xx range with a body that isn't JSON. It succeeds
            // because the helpers hand the body back without reading it.
            row("299") << helper << 299 << QByteArray("x") << std::optional<Failure>();
        }
    }

    void mapsRepliesToFailures()
    {
        QFETCH(Helper, helper);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(std::optional<Failure>, expected);
        service().server.script(methodOf(helper), QStringLiteral("/api/thing"),
            FakeReply::text(status, body, "application/json"));

        const Reply reply = call(helper);

        if (expected) {
            QVERIFY(!reply.ok());
            // Kind and text are compared one at a time, so a failing row shows which of them was
            // wrong.
            QCOMPARE(reply.error().kind(), expected->kind());
            QCOMPARE(reply.error().text(), expected->text());
        } else {
            QVERIFY(reply.ok());
            // On success the caller gets the status and the body exactly as they were sent.
            QCOMPARE(reply->status, status);
            QCOMPARE(reply->body, body);
        }
        // Exactly one request means that no status leads to another attempt, not even 401 or 500.
        QCOMPARE(service().serviceRequests().size(), 1);
    }

    void noTokenMeansNothingIsSent_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<Failure>("expected");

        // Counts the token requests made by all four calls together, which shows whether the
        // session was kept between them.
        QTest::addColumn<int>("tokenRequests");

        QTest::newRow("no stored session") << "none" << Failure::signedOut() << 0;
        // The first refusal removes the session: the others find none.
        QTest::newRow("identity service refuses the session") << "refused" << Failure::signedOut() << 1;
        // A server error or a lost connection says nothing about the session, so it is kept. Each
        // of the four helpers tries the exchange again, which gives 4.
        QTest::newRow("identity service fails") << "fails" << Failure::offline() << 4;
        QTest::newRow("identity service unreachable") << "unreachable" << Failure::offline() << 4;
    }

    void noTokenMeansNothingIsSent()
    {
        QFETCH(QString, situation);
        QFETCH(Failure, expected);
        QFETCH(int, tokenRequests);
        // Only the first case changes the keychain. The others leave the refresh token in place
        // and make its exchange go wrong.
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

        // The calls share one state on purpose: what the first does to the session decides what
        // the next three find.
        for (Helper helper : { Helper::Send, Helper::SendRaw, Helper::Multipart, Helper::Get }) {
            const Reply reply = call(helper);
            QVERIFY(!reply.ok());
            QCOMPARE(reply.error(), expected);
        }
        // None of the four may reach the service without a token, whatever the reason for its
        // absence.
        QVERIFY(service().serviceRequests().isEmpty());
        QCOMPARE(service().tokenRequests(), tokenRequests);
    }

    void noReplyFromTheServiceIsOffline()
    {
        service().server.script("POST", QStringLiteral("/api/thing"), FakeReply::dropped());
        QCOMPARE(call(Helper::Send).error(), Failure::offline());
    }

    // The connection closed before the announced length: Qt may finish such
    // a reply without an error, and a whole JSON body came before the cut.
    void aReplyCutShortIsOffline()
    {
        for (Helper helper : { Helper::Send, Helper::SendRaw, Helper::Multipart, Helper::Get }) {
            FakeReply cut = FakeReply::text(200, R"({"ok":true})", "application/json");
            // The body is 11 bytes long while 4096 are announced. The length is what gives the cut
            // away, since both the status and the JSON look complete.
            cut.announcedLength = 4096;
            service().server.script(methodOf(helper), QStringLiteral("/api/thing"), cut);
            const Reply reply = call(helper);
            QVERIFY(!reply.ok());
            QCOMPARE(reply.error(), Failure::offline());
        }
    }

    void requestsCarryAFreshTokenAndTheirBody()
    {
        service().server.script("DELETE", QStringLiteral("/api/lists/l1"), FakeReply::text(200, ""));
        service().server.script("GET", QStringLiteral("/api/calendar"), FakeReply::text(200, "{}"));
        QPointer<Session> session(&service().session);

        QVERIFY(test::waitFor(WexaAPI::send(session, QStringLiteral("/api/lists/l1"),
            QJsonObject { { QStringLiteral("why"), QStringLiteral("done") } }, "DELETE")));
        // The values hold characters that mean something in a query. A bare "+" may be read as a
        // space, and "&" would start another parameter, so both must arrive as they were given.
        QVERIFY(test::waitFor(WexaAPI::get(session, QStringLiteral("/api/calendar"),
            { { QStringLiteral("from"), QStringLiteral("2026-01-01T00:00:00+01:00") },
                { QStringLiteral("to"), QStringLiteral("a&b=c") } })));

        const auto requests = service().serviceRequests();
        // Checked before the indexing below, which needs both requests to be there.
        QCOMPARE(requests.size(), 2);
        const FakeRequest& removal = requests[0];
        QCOMPARE(removal.method, QByteArray("DELETE"));
        QCOMPARE(removal.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(removal.json(), (QJsonObject { { QStringLiteral("why"), QStringLiteral("done") } }));
        const FakeRequest& read = requests[1];
        // A GET has no body, so it must not announce a content type either.
        QVERIFY(!read.hasHeader("Content-Type"));
        QVERIFY(read.body.isEmpty());
        QCOMPARE(read.queryValue(QStringLiteral("from")), QStringLiteral("2026-01-01T00:00:00+01:00"));
        QCOMPARE(read.queryValue(QStringLiteral("to")), QStringLiteral("a&b=c"));

        // Each request exchanged the refresh token anew and used that token.
        QCOMPARE(service().tokenRequests(), 2);
        // Two different tokens show that none was kept from the first request for the second.
        QVERIFY(removal.bearerToken() != read.bearerToken());
        // Looks the token up in the fake identity service, to prove that it was issued to the
        // signed-in account and isn't just some text.
        QCOMPARE(service().identity.emailForIdToken(read.bearerToken()),
            std::optional(test::SignedInService::kEmail));
    }

    void neverFollowsARedirectToAnotherHost()
    {
        // A second server with an address of its own. Its list of requests shows whether anything
        // was sent there.
        FakeServer elsewhere;
        // 307 keeps the method and the body, so following it would repeat the POST, and possibly
        // its token, at the other address.
        FakeReply redirect = FakeReply::text(307, "");
        redirect.headers.append({ "Location", elsewhere.url(QStringLiteral("/steal")).toEncoded() });
        service().server.script("POST", QStringLiteral("/api/thing"), redirect);

        const Reply reply = call(Helper::Send);

        // The redirect isn't followed, so it ends up as a failure like any status outside 2xx.
        QVERIFY(!reply.ok());
        QVERIFY(elsewhere.requests().isEmpty());
    }

    void buildsTheMultipartFormByteForByte_data()
    {
        QTest::addColumn<std::optional<Viewing>>("viewing");
        QTest::addColumn<QByteArray>("viewingPart");

        // Without a viewing the form must leave out that part altogether, which the empty expected
        // bytes stand for.
        QTest::newRow("without viewing") << std::optional<Viewing>() << QByteArray();
        // The label is written before the surface because QJsonObject keeps its keys sorted. The
        // empty detail is left out.
        QTest::newRow("with viewing")
            << std::optional(Viewing { QStringLiteral("Diary"), QStringLiteral("Friday"), {} })
            << QByteArray(R"({"label":"Friday","surface":"Diary"})");
    }

    void buildsTheMultipartFormByteForByte()
    {
        QFETCH(std::optional<Viewing>, viewing);
        QFETCH(QByteArray, viewingPart);
        service().server.script("POST", QStringLiteral("/api/ask"), FakeReply::text(200, "ok"));
        // The length is given because the data contains a zero byte, where a plain C string would
        // end. Together with the byte 0xff it shows that the image isn't treated as text.
        const QByteArray png("\x89PNG\r\n\x1a\n\0\xff", 10);
        // The accent and the quotes test the encoding: the form must contain UTF-8 and quotes
        // escaped for JSON.
        const Turn earlier { QUuid::createUuid(), QStringLiteral("user"), QStringLiteral("héllo \"there\""),
            {}, {}, false };

        ask(QStringLiteral("What's this?"), { earlier }, png, viewing);

        const FakeRequest request = service().serviceRequests().value(0);
        const QByteArray type = request.header("Content-Type");
        QVERIFY(type.startsWith("multipart/form-data; boundary=wexa-"));
        // Takes what follows the first "=", which is the bare boundary without quotes.
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        // "wexa-" has 5 characters and a UUID without braces has 36, which makes 41.
        QCOMPARE(boundary.size(), 41);
        // Upper-cases everything and then restores the prefix. The result equals the boundary only
        // if the UUID's letters were upper case already.
        QCOMPARE(boundary, boundary.toUpper().replace("WEXA-", "wexa-"));
        // Skips the prefix of 5 characters. fromString() gives a null UUID for text it can't
        // parse, so this rejects anything that only has the right length.
        QVERIFY(!QUuid::fromString(QLatin1String(boundary.mid(5))).isNull());

        const QByteArray dash = "--" + boundary + "\r\n";
        // The parts come in a fixed order: question, history, the viewing if there is one, and the
        // file. Every line ends in CRLF, with an empty line between a part's headers and its
        // content.
        QByteArray expected = dash
            + "Content-Disposition: form-data; name=\"question\"\r\n\r\nWhat's this?\r\n" + dash
            + "Content-Disposition: form-data; name=\"history\"\r\n\r\n"
            + "[{\"content\":\"héllo \\\"there\\\"\",\"role\":\"user\"}]\r\n";
        if (!viewingPart.isEmpty())
            expected
                += dash + "Content-Disposition: form-data; name=\"viewing\"\r\n\r\n" + viewingPart + "\r\n";
        // The image goes in as raw bytes. The last boundary has two more dashes after it, which
        // ends the form.
        expected += dash + "Content-Disposition: form-data; name=\"files\"; filename=\"screen.png\"\r\n"
            + "Content-Type: image/png\r\n\r\n" + png + "\r\n--" + boundary + "--\r\n";
        QCOMPARE(request.body, expected);
    }

    void eachMultipartRequestHasItsOwnBoundary()
    {
        service().server.script("POST", QStringLiteral("/api/ask"), FakeReply::text(200, "ok"));
        // The texts and images differ, but only the content types are compared, and those can
        // differ only in the boundary.
        ask(QStringLiteral("a"), {}, QByteArray("1"));
        ask(QStringLiteral("b"), {}, QByteArray("2"));
        const auto requests = service().serviceRequests();
        QVERIFY(requests[0].header("Content-Type") != requests[1].header("Content-Type"));
    }

    void asksAsJsonWithoutAScreenshot_data()
    {
        QTest::addColumn<QList<Turn>>("history");
        QTest::addColumn<std::optional<Viewing>>("viewing");
        QTest::addColumn<QByteArray>("expected");

        const Turn user { QUuid::createUuid(), QStringLiteral("user"), QStringLiteral("hi"), {}, {}, false };
        // Has a link and a flag that is set, so the expected JSON proves that neither is sent
        // along with the role and the text.
        const Turn assistant { QUuid::createUuid(), QStringLiteral("assistant"), QStringLiteral("hello"),
            { AnswerLink { QStringLiteral("t"), QStringLiteral("/p") } }, {}, true };
        QTest::newRow("empty history, no viewing")
            << QList<Turn>() << std::optional<Viewing>() << QByteArray(R"({"history":[],"question":"Q"})");
        QTest::newRow("only role and text travel")
            << QList<Turn> { user, assistant } << std::optional<Viewing>()
            << QByteArray(
                   R"({"history":[{"content":"hi","role":"user"},{"content":"hello","role":"assistant"}],)"
                   R"("question":"Q"})");
        // The missing label and detail are left out of the object and not sent as null or as empty
        // text.
        QTest::newRow("viewing with surface alone")
            << QList<Turn>() << std::optional(Viewing { QStringLiteral("Outbox"), {}, {} })
            << QByteArray(R"({"history":[],"question":"Q","viewing":{"surface":"Outbox"}})");
        QTest::newRow("full viewing")
            << QList<Turn>()
            << std::optional(
                   Viewing { QStringLiteral("Diary"), QStringLiteral("Fri"), QStringLiteral("Two events") })
            << QByteArray(
                   R"({"history":[],"question":"Q","viewing":{"detail":"Two events","label":"Fri","surface":"Diary"}})");
    }

    void asksAsJsonWithoutAScreenshot()
    {
        QFETCH(QList<Turn>, history);
        QFETCH(std::optional<Viewing>, viewing);
        QFETCH(QByteArray, expected);
        service().server.script("POST", QStringLiteral("/api/ask"), FakeReply::text(200, "ok"));
        ask(QStringLiteral("Q"), history, std::nullopt, viewing);
        const FakeRequest request = service().serviceRequests().value(0);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Parsing and writing the body again removes differences in spacing and key order. The
        // order of the turns is still checked, because arrays keep theirs.
        QCOMPARE(QJsonDocument::fromJson(request.body).toJson(QJsonDocument::Compact), expected);
    }

    void readsTheAnswerOrFallsBackToTheBody_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Answer>("expected");

        // Makes an Answer with only its text set, which is what a reply without extras and the
        // fallback both give.
        const auto text = [](const QString& answer) { return Answer { answer, {}, {}, {}, {}, {} }; };
        QTest::newRow("answer alone") << QByteArray("application/json") << QByteArray(R"({"answer":"Done."})")
                                      << text(QStringLiteral("Done."));
        QTest::newRow("charset after the type")
            << QByteArray("application/json; charset=utf-8") << QByteArray(R"({"answer":"Yes"})")
            << text(QStringLiteral("Yes"));
        QTest::newRow("plain text") << QByteArray("text/plain") << QByteArray("Just a sentence.")
                                    << text(QStringLiteral("Just a sentence."));
        // The content type decides. The same JSON as text/plain isn't parsed, and the whole body
        // becomes the answer.
        QTest::newRow("JSON under another type")
            << QByteArray("text/plain") << QByteArray(R"({"answer":"x"})")
            << text(QStringLiteral(R"({"answer":"x"})"));
        QTest::newRow("no answer key") << QByteArray("application/json") << QByteArray(R"({"text":"x"})")
                                       << text(QStringLiteral(R"({"text":"x"})"));
        // One unusable link makes the whole reply unreadable as an answer, so the user gets the
        // raw body and not the text "a". Links of the wrong type do the same in the next row.
        QTest::newRow("a link without a path")
            << QByteArray("application/json") << QByteArray(R"({"answer":"a","links":[{"title":"t"}]})")
            << text(QStringLiteral(R"({"answer":"a","links":[{"title":"t"}]})"));
        QTest::newRow("links of the wrong type")
            << QByteArray("application/json") << QByteArray(R"({"answer":"a","links":{}})")
            << text(QStringLiteral(R"({"answer":"a","links":{}})"));
        // Bytes that aren't valid UTF-8 give an empty answer and no failure.
        QTest::newRow("not UTF-8") << QByteArray("text/plain") << QByteArray("\xff\xfe\xfd")
                                   << text(QString());

        Answer full = text(QStringLiteral("Here"));
        full.links = QList<AnswerLink> { { QStringLiteral("Doc"), QStringLiteral("/filing") } };
        // The url is null in the body and absent in the expected file, so a file without an
        // address is still accepted.
        full.files = QList<AnswerFile> { { QStringLiteral("f1"), QStringLiteral("a.pdf"), std::nullopt } };
        full.needsConfirm = true;
        full.action = ActionPayload { QMap<QString, AnyCodable> {
            { QStringLiteral("kind"), AnyCodable(QStringLiteral("send")) } } };
        full.open = OpenRequest { QStringLiteral("https://x.test"), QStringLiteral("X") };
        QTest::newRow("everything")
            << QByteArray("application/json")
            << QByteArray(
                   R"({"answer":"Here","links":[{"title":"Doc","path":"/filing"}],)"
                   R"("files":[{"id":"f1","name":"a.pdf","url":null}],"needsConfirm":true,)"
                   "\"action\":{\"kind\":\"send\"},\"open\":{\"url\":\"https://x.test\",\"label\":\"X\"}}")
            << full;

        Answer textAction = text(QStringLiteral("a"));
        // An action of the wrong type isn't refused as a bad link is. It becomes a payload that is
        // present but empty, while a null action in the next row counts as absent.
        textAction.action = ActionPayload {};
        QTest::newRow("action that is a text")
            << QByteArray("application/json") << QByteArray(R"({"answer":"a","action":"go"})") << textAction;
        QTest::newRow("null action") << QByteArray("application/json")
                                     << QByteArray(R"({"answer":"a","action":null})")
                                     << text(QStringLiteral("a"));
    }

    void readsTheAnswerOrFallsBackToTheBody()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(Answer, expected);
        service().server.script("POST", QStringLiteral("/api/ask"), FakeReply::text(200, body, contentType));
        const Answer answer = ask(QStringLiteral("q"));
        // The text is compared first because QCOMPARE prints both sides when they differ. The
        // comparison after it covers the remaining fields but would only report false.
        QCOMPARE(answer.answer, expected.answer);
        QVERIFY(answer == expected);
    }

    void askFailsWithTheFormsOwnText()
    {
        // One scripted reply answers both questions below, so any difference in the failures comes
        // from the form in which they were sent.
        service().server.script("POST", QStringLiteral("/api/ask"),
            FakeReply::json(500, QJsonObject { { QStringLiteral("error"), QStringLiteral("Overloaded") } }));
        auto asJson = test::waitFor(service().api().ask(QStringLiteral("q"), {}, std::nullopt, std::nullopt));
        auto withScreen
            = test::waitFor(service().api().ask(QStringLiteral("q"), {}, QByteArray("png"), std::nullopt));
        // Without a screenshot the question goes as JSON and shows the service's text. With one it
        // goes as a multipart form and shows the fixed screen text.
        QCOMPARE(asJson.error(), Failure::server(QStringLiteral("Overloaded")));
        QCOMPARE(withScreen.error(), Failure::server(kScreen));
    }

    void theStandInAnswersAndKeepsTheScreenshot()
    {
        FakeAskService stand(service().server);
        const Answer plain = ask(QStringLiteral("Open my lease?"));
        QVERIFY(plain.answer.contains(QStringLiteral("Open my lease?")));
        QVERIFY(plain.links && plain.links->size() == 2);
        QVERIFY(plain.files && plain.open);

        // Ten bytes, of which the first isn't valid UTF-8 where it stands, so the image would be
        // damaged if it were handled as text.
        const QByteArray png("\x89PNG-bytes", 10);
        const Answer seen = ask(QStringLiteral("What's on screen?"), {}, png);
        QVERIFY(seen.answer.contains(QStringLiteral("see your screen")));
        // Only the second question had an image, so the list must hold exactly one entry, equal to
        // it byte for byte.
        QCOMPARE(stand.screenshots(), QList<QByteArray> { png });
    }
};

QTEST_GUILESS_MAIN(TestWexaAPI)
#include "test_wexa_api.moc"
