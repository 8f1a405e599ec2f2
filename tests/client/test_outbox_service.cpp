#include "operation_outcome.h"
#include "signed_in_service.h"

#include "client/outbox_client.h"

#include "fake_outbox_service.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;
using Failure = OutboxClient::Failure;
using Attachments = std::optional<QList<DraftAttachment>>;
using Operation = test::OperationOn<OutboxClient>;

// Allows an operation, a function that takes a client and gives its failure if there was one, to
// be a column of a table.
Q_DECLARE_METATYPE(Operation)

namespace {

// The text a failed change falls back on when the reply carries no message that can be shown.
const QString kFinish = QStringLiteral("Wexa couldn't finish that. Try again.");
// The text of a failed read, whatever the service said.
const QString kFetch = QStringLiteral("Wexa couldn't fetch that.");
// Uploads have a fallback of their own, used when the reply names no reason in "message".
const QString kAttachFailed = QStringLiteral("Couldn't attach that.");
// Shared by two operations that differ in method alone: POST uploads files and DELETE detaches
// one.
const QString kAttachmentPath = QStringLiteral("/api/outbox/attachment");

// Leaves the other fields at their defaults, so a comparison with it also proves that nothing else
// was read into the draft.
WexaDraft draftWithId(const QString& id)
{
    WexaDraft draft;
    draft.id = id;
    return draft;
}

} // namespace

// The optional columns tell "no value" from an empty one, a difference the attachment tests below
// depend on.
Q_DECLARE_METATYPE(Attachments)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestOutboxService : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    // Declared after the service it is attached to, so that it is also destroyed first if
    // cleanupTestCase() never runs.
    std::unique_ptr<FakeOutboxService> m_outbox;
    // Files of one name share one path here, so a later row that writes "a.txt" replaces the
    // earlier one.
    QTemporaryDir m_files;

    // Valid only from initTestCase() to cleanupTestCase().
    test::SignedInService& service() { return *m_service; }
    // A new client for each call, so nothing a client might hold passes from one step to the next;
    // the session is what they share.
    OutboxClient outbox() { return OutboxClient(service().session); }
    // A file of the given name and bytes in this test's folder.
    QUrl file(const QString& name, const QByteArray& bytes)
    {
        QFile out(m_files.filePath(name));
        // Stops the whole run on failure, because QVERIFY returns without a value and cannot be
        // used in a function that has to give one back.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("could not write %s", qPrintable(name));
        // The file is closed and its bytes written out as the QFile leaves scope, before the
        // caller can upload it.
        return QUrl::fromLocalFile(out.fileName());
    }
    // Nothing in this class writes a file of this name, so opening it fails.
    QUrl missing() { return QUrl::fromLocalFile(m_files.filePath(QStringLiteral("no-such-file.txt"))); }

private Q_SLOTS:
    void initTestCase()
    {
        // Checked first, since the upload tests cannot write their files without the folder.
        QVERIFY(m_files.isValid());
        m_service = std::make_unique<test::SignedInService>();
        m_outbox = std::make_unique<FakeOutboxService>(service().server);
        // The last test counts on this data: its number of drafts, their order and the attachments
        // they hold.
        m_outbox->seedDemo();
    }
    // Empties the request log as well, which is why the tests can take request 0 as their own.
    void init() { service().reset(); }
    void cleanupTestCase()
    {
        m_outbox.reset();
        m_service.reset();
    }

    void readsDraftsForgivingly_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<WexaDraft>>("expected");

        // Fills each field the client reads, so that the comparison of whole drafts would notice
        // one that was dropped.
        WexaDraft full;
        full.id = QStringLiteral("d1");
        full.to = QStringLiteral("ann@x.test");
        full.cc = QStringList { QStringLiteral("bob@x.test") };
        full.bcc = QStringList { QStringLiteral("cy@x.test"), QStringLiteral("di@x.test") };
        full.subject = QStringLiteral("Re: Lease");
        full.body = QStringLiteral("Thanks");
        full.fromLabel = QStringLiteral("Work");
        full.status = QStringLiteral("sent");
        full.createdAt = QStringLiteral("2026-03-02T08:00:00Z");
        full.sentAt = QStringLiteral("2026-03-02T09:00:00Z");
        // The second attachment is sent with the number 7 as its name: it is kept, with an empty
        // name, because only the id is required.
        full.attachments
            = { { QStringLiteral("a1"), QStringLiteral("Lease.pdf") }, { QStringLiteral("a2"), QString() } };
        // Gives cc as an array and bcc as one text with a comma, and both have to arrive as lists.
        QTest::newRow("every field") << QByteArray(
            R"({"drafts":[{"id":"d1","to":"ann@x.test","cc":["bob@x.test"],)"
            R"("bcc":"cy@x.test, di@x.test","subject":"Re: Lease","body":"Thanks","fromLabel":"Work",)"
            R"("status":"sent","createdAt":"2026-03-02T08:00:00Z","sentAt":"2026-03-02T09:00:00Z",)"
            R"("attachments":[{"id":"a1","name":"Lease.pdf"},{"id":"a2","name":7}]}]})")
                                     << QList<WexaDraft> { full };

        // Of five entries two survive. The others have no id, a number as id, or are no object at
        // all, and none of them spoils its neighbours.
        QTest::newRow("drafts without a text id are skipped")
            << QByteArray(R"({"drafts":[{"id":"d1"},{"to":"x"},{"id":2},"d",{"id":"d3"}]})")
            << QList<WexaDraft> { draftWithId(QStringLiteral("d1")), draftWithId(QStringLiteral("d3")) };

        // The id is the one field of the right type, so the draft must equal one made from the id
        // alone; sentAt, sent as 5, stays unset.
        WexaDraft defaults = draftWithId(QStringLiteral("d1"));
        QTest::newRow("wrong types take their defaults")
            << QByteArray(R"({"drafts":[{"id":"d1","to":1,"subject":null,"body":[],"status":3,"fromLabel":4,)"
                          R"("createdAt":false,"sentAt":5,"cc":7,"bcc":null}]})")
            << QList<WexaDraft> { defaults };

        // The text is cut at its commas, each piece is trimmed and empty pieces are dropped: " Ann
        // ,, Bob ,\t ," leaves Ann and Bob. Trimming takes spaces and tabs but not line breaks, so
        // "\tCy\n" becomes "Cy\n".
        WexaDraft split = draftWithId(QStringLiteral("d1"));
        split.cc = QStringList { QStringLiteral("Ann"), QStringLiteral("Bob") };
        split.bcc = QStringList { QStringLiteral("Cy\n"), QStringLiteral("Di") };
        QTest::newRow("addresses in a text")
            << QByteArray(R"({"drafts":[{"id":"d1","cc":" Ann ,, Bob ,\t ,","bcc":"\tCy\n,Di"}]})")
            << QList<WexaDraft> { split };

        // An array is not trimmed or thinned out as a text is, so " Ann" keeps its space and the
        // empty entry stays. A single entry that is not a text, the 3 in bcc, costs the whole
        // list.
        WexaDraft asSent = draftWithId(QStringLiteral("d1"));
        asSent.cc = QStringList { QStringLiteral(" Ann"), QString() };
        QTest::newRow("an address list is kept as sent")
            << QByteArray(R"({"drafts":[{"id":"d1","cc":[" Ann",""],"bcc":["Bob",3]}]})")
            << QList<WexaDraft> { asSent };

        // The first attachment is well formed and is still dropped with the second, while the
        // draft itself stays. A missing id is stricter than a missing name, which only reads as
        // empty.
        QTest::newRow("one attachment without an id empties the list")
            << QByteArray(R"({"drafts":[{"id":"d1","attachments":[{"id":"a1","name":"x"},{"name":"y"}]}]})")
            << QList<WexaDraft> { draftWithId(QStringLiteral("d1")) };

        // This row and the next two are still successes: a reply without a usable list reads as no
        // drafts, not as a failure.
        QTest::newRow("no drafts key") << QByteArray("{}") << QList<WexaDraft>();
        QTest::newRow("drafts that are an object")
            << QByteArray(R"({"drafts":{"id":"d1"}})") << QList<WexaDraft>();
        QTest::newRow("not JSON") << QByteArray("drafts") << QList<WexaDraft>();
    }

    void readsDraftsForgivingly()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<WexaDraft>, expected);
        service().answer("GET", QStringLiteral("/api/outbox"), body);

        const auto drafts = test::waitFor(outbox().drafts());

        QVERIFY(drafts.ok());
        // Comes before the loop, which would otherwise index past the end of a list that is too
        // short.
        QCOMPARE(drafts->size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // These fields are compared singly so that a failure prints both values; the
            // comparison of whole drafts after them covers the rest but can only say that they
            // differ.
            QCOMPARE(drafts->at(i).id, expected[i].id);
            QCOMPARE(drafts->at(i).cc, expected[i].cc);
            QCOMPARE(drafts->at(i).bcc, expected[i].bcc);
            QCOMPARE(drafts->at(i).status, expected[i].status);
            QVERIFY(drafts->at(i) == expected[i]);
        }
    }

    void sendsTheDraftsFields_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");

        // The label, the sent time and the attachment are set although no request may carry them.
        // The bodies are compared whole, so one that slipped in would fail the row.
        WexaDraft draft = draftWithId(QStringLiteral("d1"));
        draft.to = QStringLiteral("ann@x.test");
        draft.cc = QStringList { QStringLiteral("bob@x.test"), QStringLiteral("cy@x.test") };
        draft.subject = QStringLiteral("Re: Lease");
        draft.body = QStringLiteral("Thanks");
        draft.fromLabel = QStringLiteral("Work");
        draft.sentAt = QStringLiteral("2026-03-02T09:00:00Z");
        draft.attachments = { { QStringLiteral("a1"), QStringLiteral("x") } };

        // The empty bcc is sent as an empty array rather than left out.
        QTest::newRow("save: lists as arrays, nothing else")
            << Operation([draft](OutboxClient outbox) { return test::failureOf(outbox.saveDraft(draft)); })
            << QByteArray("PATCH") << QStringLiteral("/api/outbox")
            << test::compact({ { "id", "d1" }, { "to", "ann@x.test" },
                   { "cc", QJsonArray { "bob@x.test", "cy@x.test" } }, { "bcc", QJsonArray() },
                   { "subject", "Re: Lease" }, { "body", "Thanks" } });
        // Sending differs from saving in two ways: the id goes under "draftId", and the addresses
        // become one text joined by a comma and a space. An empty list becomes an empty text.
        QTest::newRow("send: lists joined")
            << Operation([draft](OutboxClient outbox) { return test::failureOf(outbox.sendDraft(draft)); })
            << QByteArray("POST") << QStringLiteral("/api/outbox/send")
            << test::compact({ { "draftId", "d1" }, { "to", "ann@x.test" }, { "cc", "bob@x.test, cy@x.test" },
                   { "bcc", "" }, { "subject", "Re: Lease" }, { "body", "Thanks" } });
        // The id travels in the body of the DELETE, not in its path, and detach does the same.
        QTest::newRow("discard") << Operation([](OutboxClient outbox) {
            return test::failureOf(outbox.discardDraft(QStringLiteral("d1")));
        }) << QByteArray("DELETE")
                                 << QStringLiteral("/api/outbox") << test::compact({ { "id", "d1" } });
        QTest::newRow("detach") << Operation([](OutboxClient outbox) {
            return test::failureOf(outbox.detach(QStringLiteral("d1"), QStringLiteral("a1")));
        }) << QByteArray("DELETE")
                                << kAttachmentPath
                                << test::compact({ { "draftId", "d1" }, { "attId", "a1" } });
        QTest::newRow("revise") << Operation([](OutboxClient outbox) {
            return test::failureOf(outbox.revise(QStringLiteral("d1"), QStringLiteral("Shorter")));
        }) << QByteArray("POST") << QStringLiteral("/api/outbox/revise")
                                << test::compact({ { "draftId", "d1" }, { "instruction", "Shorter" } });
    }

    void sendsTheDraftsFields()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        test::expectJsonRequest(service(), operation, method, path, body);
    }

    void uploadsAttachmentsAsAForm()
    {
        service().answer("POST", kAttachmentPath, R"({"ok":true,"attachments":[]})");
        // The length is given because the bytes hold a zero, at which a plain C string would end:
        // 8 for "%PDF-1.4", 2 for the line break, then the zero and 0xff. An upload that treated
        // the file as text would alter them.
        const QByteArray pdf("%PDF-1.4\r\n\0\xff", 12);
        // One name has an extension and one has none, which gives the two content types in the
        // expected body.
        const QList<QUrl> files { file(QStringLiteral("Lease.pdf"), pdf),
            file(QStringLiteral("notes"), "n") };

        QVERIFY(test::waitFor(outbox().attach(QStringLiteral("dr-1"), files)).ok());

        // With an empty log value(0) gives a default request, so the next comparison fails instead
        // of the test reading out of bounds.
        const FakeRequest request = service().serviceRequests().value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, kAttachmentPath);
        QVERIFY(request.bearerToken().startsWith(QLatin1String("fid.")));
        const QByteArray type = request.header("Content-Type");
        QVERIFY(type.startsWith("multipart/form-data; boundary=wexa-"));
        // The boundary differs from upload to upload, so it is taken from the header, from after
        // the first "=", and used to build the expected body.
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        // The 5 characters of "wexa-" and 36 more.
        QCOMPARE(boundary.size(), 41);
        const QByteArray dash = "--" + boundary + "\r\n";
        // The order counts: the draft's id comes first and without a content type, then the files
        // in the order given. Each part ends in a line break that is no part of its data, and the
        // closing boundary has two more dashes after it.
        const QByteArray expected = dash + "Content-Disposition: form-data; name=\"draftId\"\r\n\r\ndr-1\r\n"
            + dash + "Content-Disposition: form-data; name=\"files\"; filename=\"Lease.pdf\"\r\n"
            + "Content-Type: application/pdf\r\n\r\n" + pdf + "\r\n" + dash
            + "Content-Disposition: form-data; name=\"files\"; filename=\"notes\"\r\n"
            + "Content-Type: application/octet-stream\r\n\r\nn\r\n--" + boundary + "--\r\n";
        QCOMPARE(request.body, expected);
    }

    void namesEachFilePartSafely_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArray>("type");

        // The extension is looked up without regard to case, while the name is sent as it is
        // spelled.
        QTest::newRow("known extension")
            << QStringLiteral("scan.PNG") << QByteArray("scan.PNG") << QByteArray("image/png");
        QTest::newRow("no extension")
            << QStringLiteral("Makefile") << QByteArray("Makefile") << QByteArray("application/octet-stream");
        // The type comes from the extension alone, so a name that the type database would match as
        // a whole still goes out as plain bytes.
        QTest::newRow("a name the database knows without an extension")
            << QStringLiteral("README") << QByteArray("README") << QByteArray("application/octet-stream");
        // The dot that hides a file does not begin an extension.
        QTest::newRow("a hidden file")
            << QStringLiteral(".profile") << QByteArray(".profile") << QByteArray("application/octet-stream");
        QTest::newRow("an unknown extension") << QStringLiteral("data.zzqx") << QByteArray("data.zzqx")
                                              << QByteArray("application/octet-stream");
        // The quote becomes an apostrophe, and each carriage return and line feed becomes one
        // space, hence the double spaces in the result. The extension survives, so the type is
        // still text. The file is really created under this name, so the file system has to allow
        // it.
        QTest::newRow("quotes and line breaks cannot end the header")
            << QStringLiteral("a\"b\r\nX-Injected: 1\r\n.txt") << QByteArray("a'b  X-Injected: 1  .txt")
            << QByteArray("text/plain");
        // The name goes out as its raw UTF-8 bytes, without percent signs or any other encoding.
        QTest::newRow("UTF-8") << QStringLiteral("Überweisung.pdf")
                               << QStringLiteral("Überweisung.pdf").toUtf8() << QByteArray("application/pdf");
    }

    void namesEachFilePartSafely()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArray, type);
        service().answer("POST", kAttachmentPath, R"({"ok":true})");

        QVERIFY(test::waitFor(outbox().attach(QStringLiteral("dr-1"), { file(name, "bytes") })).ok());

        const QList<FakePart> parts = service().serviceRequests().value(0).parts();
        // Part 0 is the draft's id and part 1 the file; the count is checked before the index is
        // used.
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1].name, QByteArray("files"));
        QCOMPARE(parts[1].fileName, std::optional(fileName));
        QCOMPARE(parts[1].contentType, type);
        QCOMPARE(parts[1].data, QByteArray("bytes"));
    }

    void uploadsAtMostSixReadableFiles_data()
    {
        // Also the switch by which the test body picks its broken files, so only the values 6, 4
        // and 0 mean something there.
        QTest::addColumn<int>("readable"); // among the first six
        QTest::addColumn<QStringList>("sent");

        // The seventh and eighth are left out without an error.
        QTest::newRow("eight files") << 6 << QStringList { "f1", "f2", "f3", "f4", "f5", "f6" };
        // The limit is applied before the files are read, so f7 and f8 do not move up into the
        // places of f3 and f4.
        QTest::newRow("two of the six unreadable") << 4 << QStringList { "f1", "f2", "f5", "f6" };
        // Although f7 and f8 could be read, they lie beyond the limit, and the upload fails as a
        // whole.
        QTest::newRow("none of the six readable") << 0 << QStringList();
    }

    void uploadsAtMostSixReadableFiles()
    {
        QFETCH(int, readable);
        QFETCH(QStringList, sent);
        service().answer("POST", kAttachmentPath, R"({"ok":true})");
        QList<QUrl> files;
        for (int i = 1; i <= 8; ++i) {
            const QString name = QStringLiteral("f%1").arg(i);
            // With 4 readable, files 3 and 4 are broken; with 0, files 1 to 6 are; with 6, none.
            // Files 7 and 8 are real in every row, so one sent by mistake would show up in the
            // names.
            const bool unreadable = i <= 6 && (readable == 0 || (readable == 4 && (i == 3 || i == 4)));
            // There are three ways to be unreadable: the third file is a folder, the fourth has an
            // address on the web, and the others do not exist.
            if (!unreadable)
                files.append(file(name, name.toUtf8()));
            else if (i == 3)
                files.append(QUrl::fromLocalFile(m_files.path())); // a folder
            else if (i == 4)
                files.append(QUrl(QStringLiteral("https://files.test/f4"))); // not on this computer
            else
                files.append(missing());
        }

        const auto result = test::waitFor(outbox().attach(QStringLiteral("dr-1"), files));

        // With nothing to send the client answers by itself, and the service must not see an
        // upload that has no files in it.
        if (sent.isEmpty()) {
            QCOMPARE(result.error(), Failure::server(QStringLiteral("Couldn't read that file.")));
            QVERIFY(service().serviceRequests().isEmpty());
            return;
        }
        QVERIFY(result.ok());
        QStringList names;
        // The part with the draft's id has no file name, so it is passed over and only the files
        // are gathered, in the order they were sent.
        for (const FakePart& part : service().serviceRequests().value(0).parts()) {
            if (part.fileName)
                names.append(QString::fromUtf8(*part.fileName));
        }
        QCOMPARE(names, sent);
    }

    void readsTheUploadsReply_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Attachments>("expected");
        QTest::addColumn<std::optional<Failure>>("failure");

        // The second attachment comes without a name in the reply below and is kept with an empty
        // one.
        const QList<DraftAttachment> two { { QStringLiteral("a1"), QStringLiteral("x.pdf") },
            { QStringLiteral("a2"), QString() } };
        // Turns a plain list into the optional type of the column, which the streamed value has to
        // match exactly.
        const auto ok = [](Attachments list) { return list; };
        const auto refused = [](const QString& text) { return std::optional(Failure::server(text)); };
        QTest::newRow("the draft's attachments")
            << 200 << QByteArray(R"({"ok":true,"attachments":[{"id":"a1","name":"x.pdf"},{"id":"a2"}]})")
            << ok(two) << std::optional<Failure>();
        // A 201 is a success just as a 200 is. The empty list is a known result: the draft has no
        // attachments.
        QTest::newRow("none left") << 201 << QByteArray(R"({"ok":true,"attachments":[]})")
                                   << ok(QList<DraftAttachment>()) << std::optional<Failure>();
        // The upload worked, but the reply does not say what the draft holds now. The caller gets
        // no value rather than an empty list, which would read as all attachments being gone.
        QTest::newRow("no list: unknown, not empty")
            << 200 << QByteArray(R"({"ok":true})") << Attachments() << std::optional<Failure>();
        // Stricter than the reading of drafts above, where the same flaw gives an empty list; here
        // it makes the whole list unknown.
        QTest::newRow("a list with an attachment without an id: unknown")
            << 200 << QByteArray(R"({"ok":true,"attachments":[{"id":"a1"},{"name":"y"}]})") << Attachments()
            << std::optional<Failure>();
        // A 200 does not settle it: "ok" has to be true as well, and the message explains why it
        // is not.
        QTest::newRow("refused with a message") << 200 << QByteArray(R"({"ok":false,"message":"Too large."})")
                                                << Attachments() << refused(QStringLiteral("Too large."));
        // Only the JSON value true counts, not a text that spells it.
        QTest::newRow("ok that is a text") << 200 << QByteArray(R"({"ok":"true","attachments":[]})")
                                           << Attachments() << refused(kAttachFailed);
        QTest::newRow("no ok") << 200 << QByteArray(R"({"attachments":[]})") << Attachments()
                               << refused(kAttachFailed);
        QTest::newRow("a message that is not a text")
            << 200 << QByteArray(R"({"ok":false,"message":5})") << Attachments() << refused(kAttachFailed);
        // Uploads take their text from "message" alone, so the one under "error" is not shown.
        QTest::newRow("500 with an error text only")
            << 500 << QByteArray(R"({"error":"Boom"})") << Attachments() << refused(kAttachFailed);
        // The status outweighs an "ok" in the body, yet the message is still used.
        QTest::newRow("500 with a message even though ok")
            << 500 << QByteArray(R"({"ok":true,"message":"Storage is full."})") << Attachments()
            << refused(QStringLiteral("Storage is full."));
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << Attachments() << refused(kAttachFailed);
        QTest::newRow("an array") << 200 << QByteArray("[]") << Attachments() << refused(kAttachFailed);
        // 401 and 403 mean signed out before the body is looked at, so even a reply that claims
        // success is ignored.
        QTest::newRow("403 whatever it says") << 403 << QByteArray(R"({"ok":true,"attachments":[]})")
                                              << Attachments() << std::optional(Failure::signedOut());
        QTest::newRow("401") << 401 << QByteArray() << Attachments() << std::optional(Failure::signedOut());
    }

    void readsTheUploadsReply()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Attachments, expected);
        QFETCH(std::optional<Failure>, failure);
        service().answer("POST", kAttachmentPath, body, status);

        const auto result = test::waitFor(outbox().attach(QStringLiteral("dr-1"), { file("a.txt", "a") }));

        // Rows with a failure leave the expected list unset, and only the error is compared for
        // them.
        if (failure) {
            QCOMPARE(result.error(), *failure);
        } else {
            QVERIFY(result.ok());
            QCOMPARE(result.value(), expected);
        }
    }

    void uploadWithoutAReplyOrATokenSendsNothingMore()
    {
        // The connection is cut without a reply, which must read as being offline and not as a
        // refusal by the service.
        service().server.script("POST", kAttachmentPath, FakeReply::dropped());
        QCOMPARE(test::waitFor(outbox().attach(QStringLiteral("dr-1"), { file("a.txt", "a") })).error(),
            Failure::offline());

        // Clears the first upload from the log; without this the check for an empty log at the end
        // could not hold.
        service().reset();
        // With no refresh token stored there is no token to send, so the operation ends signed out
        // before any request, even one for a new token.
        service().keychain.remove(Session::kRefreshAccount);
        QCOMPARE(test::waitFor(outbox().attach(QStringLiteral("dr-1"), { file("a.txt", "a") })).error(),
            Failure::signedOut());
        QVERIFY(service().server.requests().isEmpty());
    }

    void readsTheRemainingAttachments_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Attachments>("expected");

        QTest::newRow("two left") << QByteArray(
            R"({"attachments":[{"id":"a1","name":"x"},{"id":"a2","name":"y"}]})")
                                  << Attachments(QList<DraftAttachment> {
                                         { QStringLiteral("a1"), QStringLiteral("x") },
                                         { QStringLiteral("a2"), QStringLiteral("y") } });
        // As with uploads, an empty array is a known result and differs from the unknown ones in
        // the rows below.
        QTest::newRow("none left") << QByteArray(R"({"attachments":[]})")
                                   << Attachments(QList<DraftAttachment>());
        // Unlike an upload, a detach needs no "ok" in its reply: a 200 is enough, and only the
        // list stays unknown.
        QTest::newRow("an empty object: unknown") << QByteArray("{}") << Attachments();
        QTest::newRow("null: unknown") << QByteArray(R"({"attachments":null})") << Attachments();
        QTest::newRow("one without an id: unknown")
            << QByteArray(R"({"attachments":[{"name":"x"}]})") << Attachments();
        QTest::newRow("not JSON: unknown") << QByteArray("ok") << Attachments();
    }

    void readsTheRemainingAttachments()
    {
        QFETCH(QByteArray, body);
        QFETCH(Attachments, expected);
        service().answer("DELETE", kAttachmentPath, body);

        const auto result = test::waitFor(outbox().detach(QStringLiteral("d1"), QStringLiteral("a1")));

        QVERIFY(result.ok());
        QCOMPARE(result.value(), expected);
    }

    void readsTheRevisedBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("expected");

        // The one row with a text to show. The rows after it succeed as well but give no value, so
        // a caller has to check for one before it replaces a draft's body.
        QTest::newRow("a body") << QByteArray(R"({"body":"Shorter now."})")
                                << std::optional(QStringLiteral("Shorter now."));
        QTest::newRow("a body that is a number") << QByteArray(R"({"body":5})") << std::optional<QString>();
        QTest::newRow("null") << QByteArray(R"({"body":null})") << std::optional<QString>();
        QTest::newRow("no body") << QByteArray("{}") << std::optional<QString>();
        QTest::newRow("not JSON") << QByteArray("Shorter now.") << std::optional<QString>();
    }

    void readsTheRevisedBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, expected);
        service().answer("POST", QStringLiteral("/api/outbox/revise"), body);

        const auto result = test::waitFor(outbox().revise(QStringLiteral("d1"), QStringLiteral("Shorter")));

        QVERIFY(result.ok());
        QCOMPARE(result.value(), expected);
    }

    void failsAsTheServiceSays_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<Failure>("expected");

        // The id is all these drafts need, since the reply is scripted and does not depend on what
        // is sent.
        const WexaDraft draft = draftWithId(QStringLiteral("d1"));
        const Operation drafts = [](OutboxClient outbox) { return test::failureOf(outbox.drafts()); };
        const Operation save
            = [draft](OutboxClient outbox) { return test::failureOf(outbox.saveDraft(draft)); };
        const Operation send
            = [draft](OutboxClient outbox) { return test::failureOf(outbox.sendDraft(draft)); };
        const Operation detach = [](OutboxClient outbox) {
            return test::failureOf(outbox.detach(QStringLiteral("d1"), QStringLiteral("a1")));
        };
        const Operation discard
            = [](OutboxClient outbox) { return test::failureOf(outbox.discardDraft(QStringLiteral("d1"))); };
        const Operation revise = [](OutboxClient outbox) {
            return test::failureOf(outbox.revise(QStringLiteral("d1"), QStringLiteral("x")));
        };
        // Hides the outbox() method in the rest of this function, where the name now means the
        // path.
        const QString outbox = QStringLiteral("/api/outbox");

        // A failed read gives the fixed text and drops the service's "Down", while the changes
        // below pass the service's own text on.
        QTest::newRow("drafts: 500") << drafts << QByteArray("GET") << outbox << test::errorReply(500, "Down")
                                     << Failure::server(kFetch);
        // 401 here and 403 for discard both mean signed out, and the text that comes with them is
        // not shown.
        QTest::newRow("drafts: 401") << drafts << QByteArray("GET") << outbox << test::errorReply(401, "x")
                                     << Failure::signedOut();
        QTest::newRow("save: 409") << save << QByteArray("PATCH") << outbox
                                   << test::errorReply(409, "Already sent.")
                                   << Failure::server(QStringLiteral("Already sent."));
        QTest::newRow("send: 400") << send << QByteArray("POST") << QStringLiteral("/api/outbox/send")
                                   << test::errorReply(400, "Add a recipient first.")
                                   << Failure::server(QStringLiteral("Add a recipient first."));
        QTest::newRow("send: no reply") << send << QByteArray("POST") << QStringLiteral("/api/outbox/send")
                                        << FakeReply::dropped() << Failure::offline();
        // The body is plain text, not the JSON an error text is read from, so the fallback takes
        // its place.
        QTest::newRow("detach: 404 without a text")
            << detach << QByteArray("DELETE") << kAttachmentPath << FakeReply::text(404, "Not here")
            << Failure::server(kFinish);
        QTest::newRow("discard: 403") << discard << QByteArray("DELETE") << outbox
                                      << test::errorReply(403, "x") << Failure::signedOut();
        // A change keeps the service's text even for a 500, which a read does not.
        QTest::newRow("revise: 500") << revise << QByteArray("POST") << QStringLiteral("/api/outbox/revise")
                                     << test::errorReply(500, "Try later.")
                                     << Failure::server(QStringLiteral("Try later."));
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

    void theStandInKeepsWhatTheClientChanges()
    {
        const auto drafts = [&] {
            const auto result = test::waitFor(outbox().drafts());
            // Ends the run, because a QVERIFY could not leave a lambda that returns a list.
            if (!result)
                qFatal("drafts failed: %s", qPrintable(result.error().text()));
            return result.value();
        };
        const auto byId = [&](const QString& id) {
            for (const WexaDraft& draft : drafts()) {
                if (draft.id == id)
                    return draft;
            }
            // A draft that is not there comes back with an empty id, so the comparisons after it
            // fail instead of crashing.
            return WexaDraft {};
        };

        // Kept as it was before any change; the steps on the second draft further down still use
        // it.
        const QList<WexaDraft> first = drafts();
        QCOMPARE(first.size(), 5); // the demo's three drafts and two sent replies
        WexaDraft reply = first[0];
        QCOMPARE(reply.status, QStringLiteral("draft"));

        reply.cc = QStringList { QStringLiteral("office@harbourlaw.test") };
        reply.body = QStringLiteral("15:00 works. See you then.");
        QCOMPARE(test::failureOf(outbox().saveDraft(reply)), std::nullopt);
        QCOMPARE(byId(reply.id).cc, reply.cc);
        QCOMPARE(byId(reply.id).body, reply.body);

        const auto revised = test::waitFor(outbox().revise(reply.id, QStringLiteral("Add a thank-you")));
        // Two things are checked before the double dereference below: that the call succeeded, and
        // that it brought a text.
        QVERIFY(revised.ok() && revised->has_value());
        // Revising also stores the new body, so the draft needs no save afterwards.
        QCOMPARE(byId(reply.id).body, **revised);

        const QByteArray bytes("signed\n");
        // The missing file is skipped and the other still goes up, which leaves one attachment, as
        // the draft had none before.
        const auto attached = test::waitFor(
            outbox().attach(reply.id, { file(QStringLiteral("Signed.txt"), bytes), missing() }));
        QVERIFY(attached.ok() && attached->has_value());
        QCOMPARE((*attached)->size(), 1);
        const DraftAttachment added = (*attached)->first();
        QCOMPARE(added.name, QStringLiteral("Signed.txt"));
        QCOMPARE(byId(reply.id).attachments, **attached);
        const auto stored = m_outbox->attachment(reply.id, added.id);
        QVERIFY(stored);
        QCOMPARE(stored->bytes, bytes);
        QCOMPARE(stored->contentType, QByteArray("text/plain"));

        const auto detached = test::waitFor(outbox().detach(reply.id, added.id));
        QVERIFY(detached.ok());
        // The last attachment is gone and the reply says so: an empty list, not an unknown one.
        QCOMPARE(detached.value(), Attachments(QList<DraftAttachment>()));
        QCOMPARE(test::waitFor(outbox().detach(reply.id, added.id)).error(),
            Failure::server(QStringLiteral("That attachment is gone.")));

        // Sends the draft as it is stored now, with the revised body, rather than the older local
        // copy.
        QCOMPARE(test::failureOf(outbox().sendDraft(byId(reply.id))), std::nullopt);
        const WexaDraft sent = byId(reply.id);
        QCOMPARE(sent.status, QStringLiteral("sent"));
        QVERIFY(sent.sentAt.has_value());
        // The addresses went out as one joined text and have to come back as the same list.
        QCOMPARE(sent.cc, reply.cc);
        // Sending is not repeatable: the second attempt is refused, so a reply cannot go out
        // twice.
        QCOMPARE(test::failureOf(outbox().sendDraft(sent)),
            std::optional(Failure::server(QStringLiteral("That reply has already gone."))));

        // A discarded draft's files go with it, from the state file too; the
        // other drafts' files stay.
        const auto storedFiles
            = [&] { return m_outbox->saveState().value(QStringLiteral("files")).toObject(); };
        // Only the first draft has been changed so far, so the early copy of the second still
        // holds.
        const QString discarded = first[1].id;
        QCOMPARE(first[1].attachments.size(), 1);
        const QString discardedFile = first[1].attachments.first().id;
        // Shows that the file was there to begin with, without which its absence after the discard
        // would prove nothing.
        QVERIFY(storedFiles().contains(discardedFile));
        QCOMPARE(test::failureOf(outbox().discardDraft(discarded)), std::nullopt);
        QCOMPARE(drafts().size(), first.size() - 1);
        QVERIFY(!storedFiles().contains(discardedFile));
        const QStringList kept = storedFiles().keys();
        // Guards the loop below, which would pass without checking anything if no file were left.
        QVERIFY(!kept.isEmpty());
        for (const QString& id : kept)
            QVERIFY(m_outbox->attachment(QStringLiteral("dr-4"), id));

        // A state file written before that, still holding the files of a
        // draft that is gone, loads without them.
        QJsonObject state = m_outbox->saveState();
        // Puts the discarded draft's file back under its old id, while the draft itself stays
        // missing from the state.
        QJsonObject files = state.value(QStringLiteral("files")).toObject();
        files.insert(discardedFile,
            QJsonObject { { QStringLiteral("name"), QStringLiteral("Proof of payment.txt") },
                { QStringLiteral("contentType"), QStringLiteral("text/plain") },
                { QStringLiteral("bytes"), QStringLiteral("UGFpZA==") } });
        state.insert(QStringLiteral("files"), files);
        m_outbox->loadState(state);
        // The keys of a JSON object come sorted, so the two lists can be compared directly. The
        // orphan is dropped and the files in use are all still there.
        QCOMPARE(storedFiles().keys(), kept);
        // Loading must not bring the discarded draft back either, so the count stays one below the
        // first.
        QCOMPARE(drafts().size(), first.size() - 1);
    }
};

QTEST_GUILESS_MAIN(TestOutboxService)
#include "test_outbox_service.moc"
