#include "operation_outcome.h"
#include "signed_in_service.h"

#include "client/mail_client.h"

#include "fake_mail_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;
using Failure = MailClient::Failure;
using Operation = test::OperationOn<MailClient>;

// Lets the callable travel through a QTest column: addColumn and QFETCH work through Qt's
// meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Operation)

namespace {

// Expected when a POST fails and its reply carries no text to show. A POST whose error reply has a
// text yields that text instead.
const QString kFinish = QStringLiteral("Wexa couldn't finish that. Try again.");
// Expected when a GET comes back with an error status other than 401 or 403, whatever text the
// reply holds.
const QString kFetch = QStringLiteral("Wexa couldn't fetch that.");
const QString kNotificationsPath = QStringLiteral("/api/notifications");

// The extra text goes in just before the closing brace, so it must bring its own leading comma.
// For example, id n2 with ,"bill":true gives a notification titled "T n2" with bill as its last
// key. The two-argument arg replaces both markers in one pass, so a percent sign inside extra is
// not taken for a marker.
QByteArray notificationJson(const QString& id, const QString& extra = {})
{
    return QStringLiteral(
        R"({"id":"%1","title":"T %1","status":"unread","createdAt":"2026-03-02T08:00:00Z"%2})")
        .arg(id, extra)
        .toUtf8();
}

} // namespace

// QtTest runs the private slots in the order they are declared, and this order matters for the
// last two tests: they work on the notifications held in m_mail, which is not rebuilt between
// tests.
class TestMailService : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    // Built on m_service's server, so it is declared after it and destroyed before it.
    std::unique_ptr<FakeMailService> m_mail;

    test::SignedInService& service() { return *m_service; }
    // Makes a new client on the shared session for each call, so what one call leaves behind for
    // the next is in the session or the service, not in the client.
    MailClient mail() { return MailClient(service().session); }

private Q_SLOTS:
    // Runs once before the first test. The service has to exist first, because FakeMailService is
    // constructed with its server, and the demo notifications are seeded here only.
    void initTestCase()
    {
        m_service = std::make_unique<test::SignedInService>();
        m_mail = std::make_unique<FakeMailService>(service().server);
        m_mail->seedDemo();
    }
    // QtTest calls this before each test function and again before each data row. The tests count
    // on the request log being empty at that point: they read request 0 or expect exactly one
    // request.
    void init() { service().reset(); }
    // Releases in the reverse order of initTestCase, so the server outlives the object that was
    // built on it.
    void cleanupTestCase()
    {
        m_mail.reset();
        m_service.reset();
    }

    // Two levels of tolerance are laid down here. A bad entry is dropped and the rest of the list
    // kept, but a reply whose outer shape is wrong reads as an empty list with an unread count of
    // 0.
    void readsTheNotificationsAndTheUnreadCount_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("unread");

        const QByteArray one = notificationJson(QStringLiteral("n1"));
        const QByteArray two = notificationJson(QStringLiteral("n2"), QStringLiteral(R"(,"bill":true)"));
        // The rows put n2 before n1 so that a client sorting by id would fail.
        QTest::newRow("in the reply's order") << "{\"notifications\":[" + two + "," + one + "],\"unread\":2}"
                                              << QStringList { "n2", "n1" } << 2;
        QTest::newRow("none") << QByteArray(R"({"notifications":[],"unread":0})") << QStringList() << 0;
        // The entry has no title and is skipped, leaving n1. The count stays 5 because it is taken
        // from the reply and not worked out from the entries that were kept.
        QTest::newRow("one without a title is left out")
            << "{\"notifications\":[{\"id\":\"bad\",\"status\":\"unread\",\"createdAt\":\"x\"}," + one
                + "],\"unread\":5}"
            << QStringList { "n1" } << 5;
        // A flag of the wrong type costs the whole entry, not just the flag: "bad" disappears
        // while n2, whose bill flag is a real boolean, stays.
        QTest::newRow("one whose reply flag is a text is left out") << "{\"notifications\":["
                + notificationJson(QStringLiteral("bad"), QStringLiteral(R"(,"reply":"yes")")) + "," + two
                + "],\"unread\":1}" << QStringList { "n2" } << 1;
        // The list holds a valid n1, yet the expected ids are empty: without a numeric unread the
        // whole reply is set aside. The next row shows the same for the text "1".
        QTest::newRow("no unread count") << "{\"notifications\":[" + one + "]}" << QStringList() << 0;
        QTest::newRow("an unread count that is a text")
            << "{\"notifications\":[" + one + "],\"unread\":\"1\"}" << QStringList() << 0;
        QTest::newRow("notifications that are not a list")
            << QByteArray(R"({"notifications":{},"unread":3})") << QStringList() << 0;
        QTest::newRow("not JSON") << QByteArray("<html>") << QStringList() << 0;
        QTest::newRow("empty body") << QByteArray() << QStringList() << 0;
    }

    // Even a body that is not JSON must give an ok result here, so an unreadable list shows as
    // empty rather than as a failure.
    void readsTheNotificationsAndTheUnreadCount()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        QFETCH(int, unread);
        service().answer("GET", kNotificationsPath, body);

        const auto result = test::waitFor(mail().notifications());

        QVERIFY(result.ok());
        QStringList read;
        for (const WexaNotification& notification : result->items)
            read.append(notification.id);
        QCOMPARE(read, ids);
        QCOMPARE(result->unread, unread);
        // value(0) gives a default-constructed request when none was sent, so the comparison below
        // fails in the ordinary way instead of indexing out of range.
        const FakeRequest request = service().serviceRequests().value(0);
        QCOMPARE(request.method, QByteArray("GET"));
        QVERIFY(request.query.isEmpty());
    }

    // Covers the optional fields in both states: a JSON null becomes nullopt, a given text or flag
    // is kept, and a key the client doesn't know, "extra", doesn't make the entry invalid.
    void readsEveryFieldOfANotification()
    {
        service().answer("GET", kNotificationsPath,
            R"({"notifications":[{"id":"n1","title":"Invoice due","detail":null,"from":"a@b.test",)"
            R"("subject":"Invoice","group":null,"reply":true,"bill":false,"calendar":true,"sourceObsId":"em-1",)"
            R"("confirmTask":null,"fromWexa":false,"status":"read","createdAt":"2026-03-02T08:00:00Z","extra":1}],)"
            R"("unread":0})");

        const auto result = test::waitFor(mail().notifications());

        const WexaNotification expected { .id = QStringLiteral("n1"),
            .title = QStringLiteral("Invoice due"),
            .detail = std::nullopt,
            .from = QStringLiteral("a@b.test"),
            .subject = QStringLiteral("Invoice"),
            .group = std::nullopt,
            .reply = true,
            .bill = false,
            .calendar = true,
            .sourceObsId = QStringLiteral("em-1"),
            .confirmTask = std::nullopt,
            .fromWexa = false,
            .status = QStringLiteral("read"),
            .createdAt = QStringLiteral("2026-03-02T08:00:00Z") };
        // Checked before first() is called, since first() on an empty list is undefined.
        QCOMPARE(result->items.size(), 1);
        QVERIFY(result->items.first() == expected);
    }

    // Each row pairs a client call with the path and the exact JSON body it must post. The four
    // kinds of notification change share one path and differ in the "action" value.
    void notificationActionsSendTheirBodies_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");

        // Stores the expected body as compact bytes. The test passes the received body through the
        // same function, so spacing in what the client sends makes no difference.
        const auto row
            = [](const char* name, Operation operation, const QString& path, const QJsonObject& body) {
                  QTest::newRow(name) << operation << path << test::compact(body);
              };
        const QString act = QStringLiteral("/api/act-on-email");
        row("mark all read", [](MailClient mail) { return test::failureOf(mail.markAllRead()); },
            kNotificationsPath, { { "action", "read" } });
        row("clear all", [](MailClient mail) { return test::failureOf(mail.clearAllNotifications()); },
            kNotificationsPath, { { "action", "clear" } });
        // The id here is an email's, and it travels under the same "id" key as a notification's
        // own would. Telling the two apart is left to the service, as the last test shows.
        row("dismiss", [](MailClient mail) { return test::failureOf(mail.dismiss(QStringLiteral("em-9"))); },
            kNotificationsPath, { { "action", "dismiss" }, { "id", "em-9" } });
        // The boolean picks the action: true sends confirm-done, and false, in the next row, sends
        // confirm-not-yet. Both carry the notification's id and the task's id.
        row("confirm done",
            [](MailClient mail) {
                return test::failureOf(
                    mail.answerConfirm(QStringLiteral("n4"), QStringLiteral("task-7"), true));
            },
            kNotificationsPath, { { "action", "confirm-done" }, { "id", "n4" }, { "taskId", "task-7" } });
        row("confirm not yet",
            [](MailClient mail) {
                return test::failureOf(
                    mail.answerConfirm(QStringLiteral("n4"), QStringLiteral("task-7"), false));
            },
            kNotificationsPath, { { "action", "confirm-not-yet" }, { "id", "n4" }, { "taskId", "task-7" } });
        row("act on an email",
            [](MailClient mail) {
                return test::failureOf(
                    mail.actOnEmail(QStringLiteral("em-1"), QStringLiteral("Pay it Friday")));
            },
            act, { { "obsId", "em-1" }, { "prompt", "Pay it Friday" } });
        row("mute a sender",
            [](MailClient mail) {
                return test::failureOf(mail.mute(QStringLiteral("a@b.test"), std::nullopt));
            },
            QStringLiteral("/api/mute"), { { "from", "a@b.test" } });
        // A default-constructed QString must give the same body as nullopt in the row above: the
        // "subject" key is left out, not sent as an empty text.
        row("mute with an empty subject sends none",
            [](MailClient mail) { return test::failureOf(mail.mute(QStringLiteral("a@b.test"), QString())); },
            QStringLiteral("/api/mute"), { { "from", "a@b.test" } });
        row("mute a subject phrase",
            [](MailClient mail) {
                return test::failureOf(mail.mute(QStringLiteral("a@b.test"), QStringLiteral("newsletter")));
            },
            QStringLiteral("/api/mute"), { { "from", "a@b.test" }, { "subject", "newsletter" } });
        row("quick reply",
            [](MailClient mail) {
                return test::failureOf(
                    mail.quickReply(QStringLiteral("em-2"), QStringLiteral("Yes, 15:00 works.")));
            },
            QStringLiteral("/api/quick-reply"), { { "obsId", "em-2" }, { "body", "Yes, 15:00 works." } });
    }

    void notificationActionsSendTheirBodies()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        // An empty object is enough for success in all these calls, including those that read an
        // answer or a count from the reply.
        service().answer("POST", path, "{}");

        QCOMPARE(operation(mail()), std::nullopt);

        const auto requests = service().serviceRequests();
        // Guards the indexing below and also proves that one call makes one request, with no retry
        // or follow-up fetch.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].path, path);
        QCOMPARE(requests[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(test::compact(requests[0].json()), body);
    }

    // An email is read more strictly than the notification list: a missing or mistyped part fails
    // the whole email, and only a single bad attachment is forgiven.
    void opensAnEmail_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<WexaEmail>>("expected"); // absent: "Couldn't open that email."

        // Left without its closing brace on purpose, so that a row can add an attachments member,
        // or just the brace, to finish the object.
        const QByteArray head
            = R"({"from":"a@b.test","subject":"Lease","date":"Mon, 2 Mar 2026","body":"Hi",)"
              R"("messageId":"<m1@b.test>")";
        const auto email = [](QList<WexaEmail::EmailAttachment> attachments) {
            return std::optional(WexaEmail { QStringLiteral("a@b.test"), QStringLiteral("Lease"),
                QStringLiteral("Mon, 2 Mar 2026"), QStringLiteral("Hi"), QStringLiteral("<m1@b.test>"),
                attachments });
        };
        const WexaEmail::EmailAttachment pdf { QStringLiteral("Lease.pdf"),
            QStringLiteral("application/pdf") };
        const WexaEmail::EmailAttachment untyped { QStringLiteral("notes"), std::nullopt };
        QTest::newRow("no attachments") << head + R"(,"attachments":[]})" << email({});
        QTest::newRow("attachments, one without a type") << head
                + R"(,"attachments":[{"name":"Lease.pdf","contentType":"application/pdf"},{"name":"notes"}]})"
                                                         << email({ pdf, untyped });
        // The first attachment has a type but no name and is dropped, so only Lease.pdf is
        // expected. Compare the row above, where a missing type is accepted and becomes nullopt.
        QTest::newRow("an attachment without a name is left out") << head
                + R"(,"attachments":[{"contentType":"text/plain"},{"name":"Lease.pdf","contentType":"application/pdf"}]})"
                                                                  << email({ pdf });
        // An absent list is a failure, unlike the empty list in the first row, which is an email
        // with no attachments.
        QTest::newRow("no attachment list") << head + "}" << std::optional<WexaEmail>();
        QTest::newRow("attachments that are not a list")
            << head + R"(,"attachments":{}})" << std::optional<WexaEmail>();
        // Spelled out in full because head already holds the date as a text. All other members are
        // valid, so the number 5 alone causes the failure.
        QTest::newRow("a date that is a number") << QByteArray(
            R"({"from":"a","subject":"s","date":5,"body":"b","messageId":"m","attachments":[]})")
                                                 << std::optional<WexaEmail>();
        QTest::newRow("not JSON") << QByteArray("Lease") << std::optional<WexaEmail>();
    }

    void opensAnEmail()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<WexaEmail>, expected);
        service().answer("GET", QStringLiteral("/api/message/em-1"), body);

        const auto email = test::waitFor(mail().message(QStringLiteral("em-1")));

        if (expected) {
            QVERIFY(email.ok());
            QVERIFY(email.value() == *expected);
        } else {
            // The reply did arrive, so the failure is a server one with its own text, distinct
            // from kFetch, which stands for an error status.
            QCOMPARE(email.error(), Failure::server(QStringLiteral("Couldn't open that email.")));
        }
    }

    // Ids go into the URL percent-encoded, so characters with a meaning in URLs cannot change
    // which path is requested. For example, in "a b?c#d%e" the space becomes %20, ? becomes %3F, #
    // becomes %23 and % becomes %25.
    void anEmailIdIsOnePathSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("target");

        QTest::newRow("plain") << QStringLiteral("em-1") << QByteArray("/api/message/em-1");
        QTest::newRow("a slash stays inside the segment")
            << QStringLiteral("inbox/42") << QByteArray("/api/message/inbox%2F42");
        QTest::newRow("query and fragment characters")
            << QStringLiteral("a b?c#d%e") << QByteArray("/api/message/a%20b%3Fc%23d%25e");
        // With its slash encoded, the id is one segment that merely starts with two dots, so it is
        // not resolved as a step up to /api/notifications.
        QTest::newRow("cannot climb out")
            << QStringLiteral("../notifications") << QByteArray("/api/message/..%2Fnotifications");
    }

    void anEmailIdIsOnePathSegment()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, target);
        // The reply is registered under the decoded path, while the check below looks at the raw
        // target, where the encoding is visible. The body doesn't matter, as the outcome of
        // message() is ignored.
        service().answer("GET", QStringLiteral("/api/message/") + id, "{}");

        test::waitFor(mail().message(id));

        QCOMPARE(service().serviceRequests().value(0).target, target);
    }

    // Encoding can't help with these two: a segment that is just one or two dots is a relative
    // step in a URL, and is treated so even when the dots are written as %2E.
    void anIdThatIsNoSegmentIsNotSent_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("two dots") << QStringLiteral("..");
    }

    void anIdThatIsNoSegmentIsNotSent()
    {
        QFETCH(QString, id);
        QCOMPARE(test::waitFor(mail().message(id)).error(),
            Failure::server(QStringLiteral("Couldn't open that email.")));
        // The failure has the same text as an unreadable email, so the empty request log is what
        // shows that the client stopped before sending.
        QVERIFY(service().serviceRequests().isEmpty());
    }

    // A reply without a usable text still counts as success and reads as "Done.", because the
    // request itself went through. An answer that is present but empty is kept as it is.
    void readsTheAssistantsAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");

        QTest::newRow("an answer") << QByteArray(R"({"answer":"Paid on Friday."})")
                                   << QStringLiteral("Paid on Friday.");
        QTest::newRow("an empty answer stays empty") << QByteArray(R"({"answer":""})") << QString("");
        QTest::newRow("no answer") << QByteArray("{}") << QStringLiteral("Done.");
        QTest::newRow("a null answer") << QByteArray(R"({"answer":null})") << QStringLiteral("Done.");
        QTest::newRow("an answer that is a number")
            << QByteArray(R"({"answer":5})") << QStringLiteral("Done.");
        QTest::newRow("not JSON") << QByteArray("ok") << QStringLiteral("Done.");
    }

    void readsTheAssistantsAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        service().answer("POST", QStringLiteral("/api/act-on-email"), body);

        const auto result = test::waitFor(mail().actOnEmail(QStringLiteral("em-1"), QStringLiteral("pay")));

        QVERIFY(result.ok());
        QCOMPARE(result.value(), expected);
    }

    void readsWhatWasMuted_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("muted");
        QTest::addColumn<int>("cleared");

        QTest::newRow("both") << QByteArray(R"({"muted":"news@club.test","cleared":4})")
                              << QStringLiteral("news@club.test") << 4;
        // A missing key falls back on its own: muted becomes the sender while the 3 is kept.
        QTest::newRow("only cleared") << QByteArray(R"({"cleared":3})") << QStringLiteral("a@b.test") << 3;
        // A key of the wrong type spoils the whole reply, so "news" is lost along with the count
        // "3". The fractional 1.5 in the next row has the same effect, since the count must be a
        // whole number.
        QTest::newRow("a text cleared sets the muted text aside too")
            << QByteArray(R"({"muted":"news","cleared":"3"})") << QStringLiteral("a@b.test") << 0;
        QTest::newRow("a fractional cleared")
            << QByteArray(R"({"muted":"news","cleared":1.5})") << QStringLiteral("a@b.test") << 0;
        QTest::newRow("nothing") << QByteArray("{}") << QStringLiteral("a@b.test") << 0;
        QTest::newRow("not JSON") << QByteArray("muted") << QStringLiteral("a@b.test") << 0;
    }

    void readsWhatWasMuted()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, muted);
        QFETCH(int, cleared);
        service().answer("POST", QStringLiteral("/api/mute"), body);

        const auto result = test::waitFor(mail().mute(QStringLiteral("a@b.test"), std::nullopt));

        QVERIFY(result.ok());
        QCOMPARE(result->muted, muted);
        QCOMPARE(result->cleared, cleared);
    }

    // The rows fix how a reply maps to a failure. A 401 or 403 means signed out and a dropped
    // connection means offline, for GET and POST alike. With other error statuses, a GET gives the
    // fixed fetch text and a POST gives the service's own text if there is one.
    void failsAsTheServiceSays_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<Failure>("expected");

        // Typed as Operation rather than auto, because lambdas have distinct types and the table
        // column needs a single one.
        const Operation notifications = [](MailClient mail) { return test::failureOf(mail.notifications()); };
        const Operation message
            = [](MailClient mail) { return test::failureOf(mail.message(QStringLiteral("em-1"))); };
        const Operation readAll = [](MailClient mail) { return test::failureOf(mail.markAllRead()); };
        const Operation clear = [](MailClient mail) { return test::failureOf(mail.clearAllNotifications()); };
        const Operation dismiss
            = [](MailClient mail) { return test::failureOf(mail.dismiss(QStringLiteral("n1"))); };
        const Operation confirm = [](MailClient mail) {
            return test::failureOf(mail.answerConfirm(QStringLiteral("n1"), QStringLiteral("t1"), true));
        };
        const Operation act = [](MailClient mail) {
            return test::failureOf(mail.actOnEmail(QStringLiteral("em-1"), QStringLiteral("p")));
        };
        const Operation mute
            = [](MailClient mail) { return test::failureOf(mail.mute(QStringLiteral("a"), {})); };
        const Operation reply = [](MailClient mail) {
            return test::failureOf(mail.quickReply(QStringLiteral("em-1"), QStringLiteral("b")));
        };

        QTest::newRow("notifications: 500") << notifications << QByteArray("GET") << kNotificationsPath
                                            << test::errorReply(500, "Down") << Failure::server(kFetch);
        QTest::newRow("notifications: 403") << notifications << QByteArray("GET") << kNotificationsPath
                                            << test::errorReply(403, "No") << Failure::signedOut();
        QTest::newRow("notifications: no reply") << notifications << QByteArray("GET") << kNotificationsPath
                                                 << FakeReply::dropped() << Failure::offline();
        // "Gone" from the reply is not shown: reads replace the service's text with kFetch,
        // whereas the POST rows below pass on "Busy" or "Already answered".
        QTest::newRow("message: 404") << message << QByteArray("GET") << QStringLiteral("/api/message/em-1")
                                      << test::errorReply(404, "Gone") << Failure::server(kFetch);
        QTest::newRow("mark all read: 500")
            << readAll << QByteArray("POST") << kNotificationsPath << test::errorReply(500, "Busy")
            << Failure::server(QStringLiteral("Busy"));
        // The body is HTML, so there is no error text to take from it and kFinish is used. The row
        // with an empty JSON object further down ends the same way.
        QTest::newRow("clear: 422 HTML") << clear << QByteArray("POST") << kNotificationsPath
                                         << FakeReply::text(422, "<html>") << Failure::server(kFinish);
        QTest::newRow("dismiss: 401") << dismiss << QByteArray("POST") << kNotificationsPath
                                      << test::errorReply(401, "x") << Failure::signedOut();
        QTest::newRow("confirm: 409") << confirm << QByteArray("POST") << kNotificationsPath
                                      << test::errorReply(409, "Already answered")
                                      << Failure::server(QStringLiteral("Already answered"));
        QTest::newRow("act on an email: 500 without a text")
            << act << QByteArray("POST") << QStringLiteral("/api/act-on-email")
            << FakeReply::json(500, QJsonObject {}) << Failure::server(kFinish);
        QTest::newRow("mute: 403") << mute << QByteArray("POST") << QStringLiteral("/api/mute")
                                   << test::errorReply(403, "x") << Failure::signedOut();
        QTest::newRow("quick reply: 400") << reply << QByteArray("POST") << QStringLiteral("/api/quick-reply")
                                          << test::errorReply(400, "Write a reply first.")
                                          << Failure::server(QStringLiteral("Write a reply first."));
        QTest::newRow("quick reply: no reply")
            << reply << QByteArray("POST") << QStringLiteral("/api/quick-reply") << FakeReply::dropped()
            << Failure::offline();
    }

    void failsAsTheServiceSays()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        QFETCH(Failure, expected);
        test::expectFailure(service(), operation, method, path, reply, expected);
    }

    // One long scenario in which the steps build on each other, so moving a step changes the
    // counts expected after it. It needs the demo as initTestCase seeded it and leaves the list
    // empty.
    void theStandInKeepsWhatTheClientChanges()
    {
        // Fetches the list anew at each call, so the checks see what the service now holds. It
        // stops with qFatal because QVERIFY expands to a plain return, which doesn't fit a lambda
        // that returns a value.
        const auto notifications = [&] {
            const auto result = test::waitFor(mail().notifications());
            if (!result)
                qFatal("notifications failed: %s", qPrintable(result.error().text()));
            return result.value();
        };
        // Returns a marker for an id that is not in the list, so that a removed notification can
        // be told from one whose status changed.
        const auto status = [](const MailClient::Notifications& list, const QString& id) {
            for (const auto& notification : list.items) {
                if (notification.id == id)
                    return notification.status;
            }
            return QStringLiteral("(gone)");
        };

        // The demo: nine notifications, six of them unread.
        const auto first = notifications();
        QCOMPARE(first.items.size(), 9);
        QCOMPARE(first.unread, 6);

        // The email behind a notification opens, with its attachments.
        const auto email = test::waitFor(mail().message(*first.items[2].sourceObsId));
        QVERIFY(email.ok());
        QCOMPARE(email->subject, QStringLiteral("Signed lease renewal"));
        QCOMPARE(email->attachments.size(), 2);
        // An unknown id fails with the fetch text, not with "Couldn't open that email.", which is
        // for a reply that arrived but could not be read.
        QCOMPARE(
            test::waitFor(mail().message(QStringLiteral("no-such-email"))).error(), Failure::server(kFetch));

        QCOMPARE(test::failureOf(mail().dismiss(QStringLiteral("n-1"))), std::nullopt);
        // Dismissing changes the status and keeps the entry in the list, unlike muting below,
        // which removes it.
        QCOMPARE(status(notifications(), QStringLiteral("n-1")), QStringLiteral("dismissed"));
        QCOMPARE(test::failureOf(mail().dismiss(QStringLiteral("n-404"))),
            std::optional(Failure::server(QStringLiteral("That notification is gone."))));

        QCOMPARE(test::failureOf(mail().answerConfirm(QStringLiteral("n-4"), QStringLiteral("task-7"), true)),
            std::nullopt);
        const auto confirmed = notifications();
        QCOMPARE(status(confirmed, QStringLiteral("n-4")), QStringLiteral("read"));
        // Six were unread at the start; dismissing n-1 and confirming n-4 take off one each, which
        // leaves 4.
        QCOMPARE(confirmed.unread, 4);

        const auto act = test::waitFor(mail().actOnEmail(QStringLiteral("em-2"), QStringLiteral("Accept")));
        QVERIFY(act.ok() && act->contains(QStringLiteral("Accept")));

        QCOMPARE(test::failureOf(mail().quickReply(QStringLiteral("em-2"), QStringLiteral("15:00 is fine."))),
            std::nullopt);
        QCOMPARE(m_mail->quickReplies().size(), 1);
        QCOMPARE(m_mail->quickReplies().first().body, QStringLiteral("15:00 is fine."));

        const auto muted = test::waitFor(mail().mute(QStringLiteral("news@bookclub.test"), std::nullopt));
        QVERIFY(muted.ok());
        QCOMPARE(muted->muted, QStringLiteral("news@bookclub.test"));
        QCOMPARE(muted->cleared, 2); // both of the book club's notifications
        QCOMPARE(status(notifications(), QStringLiteral("n-5")), QStringLiteral("(gone)"));

        QCOMPARE(test::failureOf(mail().markAllRead()), std::nullopt);
        QCOMPARE(notifications().unread, 0);

        QCOMPARE(test::failureOf(mail().clearAllNotifications()), std::nullopt);
        QVERIFY(notifications().items.isEmpty());
    }

    // The email reader dismisses with its email's id; the list with the
    // notification's own.
    void theStandInDismissesANotificationOrThoseAboutAnEmail_data()
    {
        // The dismissed column lists the ids in the order they were added, and an empty list means
        // that the call itself must fail.
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QStringList>("dismissed");
        QTest::newRow("an email's id: every notification about it") << "em-d" << QStringList { "d-1", "d-2" };
        QTest::newRow("a notification's own id") << "d-3" << QStringList { "d-3" };
        QTest::newRow("neither") << "em-unknown" << QStringList();
    }
    void theStandInDismissesANotificationOrThoseAboutAnEmail()
    {
        QFETCH(QString, sent);
        QFETCH(QStringList, dismissed);
        // Rows share m_mail, so each begins by clearing what the previous one, or the scenario
        // above, left behind.
        QCOMPARE(test::failureOf(mail().clearAllNotifications()), std::nullopt);
        for (const QString& id : { QStringLiteral("d-1"), QStringLiteral("d-2"), QStringLiteral("d-3") }) {
            QJsonObject notification { { "id", id }, { "title", id } };
            // d-1 and d-2 are about the same email, em-d, while d-3 has no email. Sending em-d
            // must therefore hit two entries, and sending d-3 exactly one.
            if (id != QLatin1String("d-3"))
                notification.insert(QStringLiteral("sourceObsId"), QStringLiteral("em-d"));
            m_mail->addNotification(notification);
        }

        const std::optional<Failure> failure = test::failureOf(mail().dismiss(sent));
        // The expected failure is derived from the row: no ids to dismiss means the "gone" text,
        // otherwise nullopt for success.
        QCOMPARE(failure,
            dismissed.isEmpty() ? std::optional(Failure::server(QStringLiteral("That notification is gone.")))
                                : std::nullopt);
        QStringList nowDismissed;
        // Looks at the stored JSON rather than asking the client, and collects all dismissed ids,
        // so an entry dismissed by mistake shows up as well as one that was missed.
        for (const QJsonValue& notification : m_mail->notifications()) {
            if (notification[QStringLiteral("status")] == QStringLiteral("dismissed"))
                nowDismissed.append(notification[QStringLiteral("id")].toString());
        }
        QCOMPARE(nowDismissed, dismissed);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMailService)
#include "test_mail_service.moc"
