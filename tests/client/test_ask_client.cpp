/*
 * Sends questions through AskClient to a scripted server and checks both directions: the request
 * the client builds and the Answer or Failure it makes of the reply. A test scripts a reply for
 * the ask route, asks, then reads back the recorded request or compares the result. A question
 * with a screenshot travels as a multipart form and one without as JSON, so the two forms are
 * tested apart. All tests share one signed-in service, which is reset before each of them, so a
 * script or request must not be expected to carry over.
 */
#include "signed_in_service.h"

#include "client/ask_client.h"

#include "fake_ask_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;
using Failure = AskClient::Failure;

namespace {

// The text expected for a failed question that carried a screenshot, whatever error the server
// itself sent.
const QString kScreen = QStringLiteral("Wexa couldn't read that screen.");

} // namespace

class TestAskClient : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;

    test::SignedInService& service() { return *m_service; }

    // Waits for the reply and returns the answer. A failure ends the whole run through qFatal, so
    // a test that expects one must call AskClient itself.
    Answer ask(const QString& question, QList<Turn> history = {}, std::optional<QByteArray> screenshot = {},
        std::optional<Viewing> viewing = {})
    {
        auto answer = test::waitFor(AskClient(service().session).ask(question, history, screenshot, viewing));
        if (!answer)
            qFatal("ask failed: %s", qPrintable(answer.error().text()));
        return answer.value();
    }

private Q_SLOTS:
    // Qt Test runs this once before the first test, init() before every test and data row, and
    // cleanupTestCase() at the end. The service therefore exists only between the first and the
    // last.
    void initTestCase() { m_service = std::make_unique<test::SignedInService>(); }
    void init() { service().reset(); }
    void cleanupTestCase() { m_service.reset(); }

    void buildsTheMultipartFormByteForByte_data()
    {
        // The column types must match those in QFETCH exactly, or the fetch fails at run time. An
        // empty viewingPart stands for a form with no viewing part.
        QTest::addColumn<std::optional<Viewing>>("viewing");
        QTest::addColumn<QByteArray>("viewingPart");

        QTest::newRow("without viewing") << std::optional<Viewing>() << QByteArray();
        // The unset third field leaves no key behind, and the keys come in alphabetical order, not
        // in the order of the struct.
        QTest::newRow("with viewing")
            << std::optional(Viewing { QStringLiteral("Diary"), QStringLiteral("Friday"), {} })
            << QByteArray(R"({"label":"Friday","surface":"Diary"})");
    }

    void buildsTheMultipartFormByteForByte()
    {
        QFETCH(std::optional<Viewing>, viewing);
        QFETCH(QByteArray, viewingPart);
        service().server.script("POST", QStringLiteral("/api/ask"), FakeReply::text(200, "ok"));
        // The length is given because the data holds a zero byte: without it the array would stop
        // after 8 of the 10 bytes, and the test would no longer show that binary data survives.
        const QByteArray png("\x89PNG\r\n\x1a\n\0\xff", 10);
        // The accent and the quotes make the history part prove both UTF-8 output and JSON
        // escaping.
        const Turn earlier { QUuid::createUuid(), QStringLiteral("user"), QStringLiteral("héllo \"there\""),
            {}, {}, false };

        ask(QStringLiteral("What's this?"), { earlier }, png, viewing);

        // value(0) gives an empty request when none was recorded, so the checks below fail instead
        // of reading past the end.
        const FakeRequest request = service().serviceRequests().value(0);
        const QByteArray type = request.header("Content-Type");
        QVERIFY(type.startsWith("multipart/form-data; boundary=wexa-"));
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        // 5 characters of "wexa-" and 36 of a UUID written without braces.
        QCOMPARE(boundary.size(), 41);
        // Upper-casing everything and then restoring the prefix changes nothing only if the UUID's
        // letters are already capitals.
        QCOMPARE(boundary, boundary.toUpper().replace("WEXA-", "wexa-"));
        QVERIFY(!QUuid::fromString(QLatin1String(boundary.mid(5))).isNull());

        const QByteArray dash = "--" + boundary + "\r\n";
        // Order matters here: question, history, viewing if there is one, then the file. The text
        // parts carry no Content-Type of their own.
        QByteArray expected = dash
            + "Content-Disposition: form-data; name=\"question\"\r\n\r\nWhat's this?\r\n" + dash
            + "Content-Disposition: form-data; name=\"history\"\r\n\r\n"
            + "[{\"content\":\"héllo \\\"there\\\"\",\"role\":\"user\"}]\r\n";
        if (!viewingPart.isEmpty())
            expected
                += dash + "Content-Disposition: form-data; name=\"viewing\"\r\n\r\n" + viewingPart + "\r\n";
        // The last delimiter ends in two extra dashes, which closes the form.
        expected += dash + "Content-Disposition: form-data; name=\"files\"; filename=\"screen.png\"\r\n"
            + "Content-Type: image/png\r\n\r\n" + png + "\r\n--" + boundary + "--\r\n";
        QCOMPARE(request.body, expected);
    }

    void eachMultipartRequestHasItsOwnBoundary()
    {
        service().server.script("POST", QStringLiteral("/api/ask"), FakeReply::text(200, "ok"));
        // Both questions need a screenshot, since without one there is no form and no boundary to
        // compare.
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
        // The link and the final true are set so that the row below can show they stay out of the
        // request.
        const Turn assistant { QUuid::createUuid(), QStringLiteral("assistant"), QStringLiteral("hello"),
            { AnswerLink { QStringLiteral("t"), QStringLiteral("/p") } }, {}, true };
        // An empty history is still sent as an empty array, while a missing viewing leaves out its
        // key.
        QTest::newRow("empty history, no viewing")
            << QList<Turn>() << std::optional<Viewing>() << QByteArray(R"({"history":[],"question":"Q"})");
        QTest::newRow("only role and text travel")
            << QList<Turn> { user, assistant } << std::optional<Viewing>()
            << QByteArray(
                   R"({"history":[{"content":"hi","role":"user"},{"content":"hello","role":"assistant"}],)"
                   R"("question":"Q"})");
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
        // Parsing and rewriting evens out whitespace and key order, so this compares content,
        // unlike the byte comparison of the form.
        QCOMPARE(QJsonDocument::fromJson(request.body).toJson(QJsonDocument::Compact), expected);
    }

    void readsTheAnswerOrFallsBackToTheBody_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Answer>("expected");

        // An Answer with text and nothing else: the result both of a bare answer and of a
        // fallback, where the text is the whole body.
        const auto text = [](const QString& answer) { return Answer { answer, {}, {}, {}, {}, {} }; };
        QTest::newRow("answer alone") << QByteArray("application/json") << QByteArray(R"({"answer":"Done."})")
                                      << text(QStringLiteral("Done."));
        QTest::newRow("charset after the type")
            << QByteArray("application/json; charset=utf-8") << QByteArray(R"({"answer":"Yes"})")
            << text(QStringLiteral("Yes"));
        QTest::newRow("plain text") << QByteArray("text/plain") << QByteArray("Just a sentence.")
                                    << text(QStringLiteral("Just a sentence."));
        // The content type decides: the same JSON that would parse as an answer is kept as raw
        // text here.
        QTest::newRow("JSON under another type")
            << QByteArray("text/plain") << QByteArray(R"({"answer":"x"})")
            << text(QStringLiteral(R"({"answer":"x"})"));
        QTest::newRow("no answer key") << QByteArray("application/json") << QByteArray(R"({"text":"x"})")
                                       << text(QStringLiteral(R"({"text":"x"})"));
        // One malformed link rejects the whole object, so the raw body is shown rather than the
        // answer without its link.
        QTest::newRow("a link without a path")
            << QByteArray("application/json") << QByteArray(R"({"answer":"a","links":[{"title":"t"}]})")
            << text(QStringLiteral(R"({"answer":"a","links":[{"title":"t"}]})"));
        QTest::newRow("links of the wrong type")
            << QByteArray("application/json") << QByteArray(R"({"answer":"a","links":{}})")
            << text(QStringLiteral(R"({"answer":"a","links":{}})"));
        // Bytes that don't decode give an empty text, not replacement characters.
        QTest::newRow("not UTF-8") << QByteArray("text/plain") << QByteArray("\xff\xfe\xfd")
                                   << text(QString());

        Answer full = text(QStringLiteral("Here"));
        full.links = QList<AnswerLink> { { QStringLiteral("Doc"), QStringLiteral("/filing") } };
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
        textAction.action = ActionPayload {};
        // An action of the wrong type doesn't cause a fallback: it is present but empty, whereas
        // the null in the next row counts as no action.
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
        // Compared first because QCOMPARE prints both texts on a mismatch; the check after it
        // covers the remaining fields but can only say that they differ.
        QCOMPARE(answer.answer, expected.answer);
        QVERIFY(answer == expected);
    }

    void askFailsWithTheFormsOwnText()
    {
        service().server.script("POST", QStringLiteral("/api/ask"),
            FakeReply::json(500, QJsonObject { { QStringLiteral("error"), QStringLiteral("Overloaded") } }));
        // Calls the client directly, as ask() would abort on the failure wanted here.
        auto asJson = test::waitFor(
            AskClient(service().session).ask(QStringLiteral("q"), {}, std::nullopt, std::nullopt));
        auto withScreen = test::waitFor(
            AskClient(service().session).ask(QStringLiteral("q"), {}, QByteArray("png"), std::nullopt));
        // The same 500 reply gives two results: the JSON form passes on the server's error text,
        // the screenshot form replaces it with its fixed sentence.
        QCOMPARE(asJson.error(), Failure::server(QStringLiteral("Overloaded")));
        QCOMPARE(withScreen.error(), Failure::server(kScreen));
    }

    void theStandInAnswersAndKeepsTheScreenshot()
    {
        // Must outlive both questions, as it answers them and collects the screenshots read at the
        // end.
        FakeAskService stand(service().server);
        const Answer plain = ask(QStringLiteral("Open my lease?"));
        QVERIFY(plain.answer.contains(QStringLiteral("Open my lease?")));
        QVERIFY(plain.links && plain.links->size() == 2);
        QVERIFY(plain.files && plain.open);

        const QByteArray png("\x89PNG-bytes", 10);
        const Answer seen = ask(QStringLiteral("What's on screen?"), {}, png);
        QVERIFY(seen.answer.contains(QStringLiteral("see your screen")));
        // Exactly one entry, which also proves that the earlier question without a screenshot
        // added none.
        QCOMPARE(stand.screenshots(), QList<QByteArray> { png });
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestAskClient)
#include "test_ask_client.moc"
