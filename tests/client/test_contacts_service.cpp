#include "operation_outcome.h"
#include "signed_in_service.h"

#include "client/contacts_client.h"

#include "fake_contacts_service.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>

using namespace wexa;
using namespace wexa::fake;
using Failure = ContactsClient::Failure;

namespace {

const QString kFetch = QStringLiteral("Wexa couldn't fetch that.");
const QString kSchemaPath = QStringLiteral("/api/contacts/schema");
const QString kContactsPath = QStringLiteral("/api/contacts");

// The sensitive key appears in its three forms: absent, true and null. kPerson below is the same
// type in C++, so the two must change together.
const QByteArray kPersonJson = R"({"id":"person","name":"Person","fields":[)"
                               R"({"key":"fullName","label":"Name","type":"text","isName":true},)"
                               R"({"key":"idNumber","label":"ID number","type":"text","sensitive":true},)"
                               R"({"key":"phone","label":"Phone","type":"phone","sensitive":null}]})";
const QByteArray kAdaJson
    = R"({"id":"c1","typeId":"person","name":"Ada","emails":["ada@x.test"],)"
      R"("values":{"fullName":"Ada Lovelace"},"folderId":null,"tags":["Work"],"note":"Met 1843"})";
// No type in these tests has the id gone, yet the contact is kept: the client does not match
// contacts against the schema. Empty name, emails, values and tags are valid as long as the keys
// are there.
const QByteArray kEmptyJson = R"({"id":"c2","typeId":"gone","name":"","emails":[],"values":{},"tags":[]})";

// An absent flag and a null one both become nullopt, which is not the same as false. That is why
// fullName and phone have equal sensitive values.
const ContactType kPerson { QStringLiteral("person"), QStringLiteral("Person"),
    { { QStringLiteral("fullName"), QStringLiteral("Name"), QStringLiteral("text"), std::nullopt, true },
        { QStringLiteral("idNumber"), QStringLiteral("ID number"), QStringLiteral("text"), true,
            std::nullopt },
        { QStringLiteral("phone"), QStringLiteral("Phone"), QStringLiteral("phone"), std::nullopt,
            std::nullopt } } };
const WexaContact kAda { QStringLiteral("c1"), QStringLiteral("person"), QStringLiteral("Ada"),
    { QStringLiteral("ada@x.test") }, { { QStringLiteral("fullName"), QStringLiteral("Ada Lovelace") } },
    std::nullopt, { QStringLiteral("Work") }, QStringLiteral("Met 1843") };
const WexaContact kEmpty { QStringLiteral("c2"), QStringLiteral("gone"), QString(), {}, {}, std::nullopt, {},
    std::nullopt };

// An empty argument gives an empty list; several entries must come joined with commas by the
// caller.
QByteArray schemaOf(const QByteArray& types) { return "{\"schema\":{\"types\":[" + types + "]}}"; }
QByteArray contactsOf(const QByteArray& contacts) { return "{\"contacts\":[" + contacts + "]}"; }

} // namespace

class TestContactsService : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SignedInService> m_service;
    std::unique_ptr<FakeContactsService> m_contacts;

    test::SignedInService& service() { return *m_service; }
    ContactsClient contactsClient() { return ContactsClient(service().session); }
    void answer(const QString& path, const QByteArray& body)
    {
        service().server.script("GET", path, FakeReply::text(200, body, "application/json"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_service = std::make_unique<test::SignedInService>();
        m_contacts = std::make_unique<FakeContactsService>(service().server);
        m_contacts->seedDemo();
    }
    void init() { service().reset(); }
    void cleanupTestCase()
    {
        m_contacts.reset();
        m_service.reset();
    }

    void readsEachHalfOnItsOwn_data()
    {
        QTest::addColumn<QByteArray>("schema");
        QTest::addColumn<QByteArray>("contacts");
        QTest::addColumn<QList<ContactType>>("types");
        QTest::addColumn<QList<WexaContact>>("people");

        QTest::newRow("both, as sent")
            << schemaOf(kPersonJson) << contactsOf(kAdaJson + "," + kEmptyJson)
            << QList<ContactType> { kPerson } << QList<WexaContact> { kAda, kEmpty };
        QTest::newRow("both empty") << schemaOf("") << contactsOf("") << QList<ContactType>()
                                    << QList<WexaContact>();
        // Types are looked for only under schema, so a bare list gives none. The call still
        // succeeds and the contacts are read.
        QTest::newRow("a schema without its wrapper")
            << "{\"types\":[" + kPersonJson + "]}" << contactsOf(kAdaJson) << QList<ContactType>()
            << QList<WexaContact> { kAda };
        QTest::newRow("a schema that is not JSON") << QByteArray("schema") << contactsOf(kAdaJson)
                                                   << QList<ContactType>() << QList<WexaContact> { kAda };
        QTest::newRow("contacts that are not JSON") << schemaOf(kPersonJson) << QByteArray("<html>")
                                                    << QList<ContactType> { kPerson } << QList<WexaContact>();
        // An absent tags key drops the contact, while kEmpty with "tags":[] is kept.
        QTest::newRow("a contact without tags is left out")
            << schemaOf(kPersonJson)
            << contactsOf(R"({"id":"c0","typeId":"person","name":"x","emails":[],"values":{}},)" + kAdaJson)
            << QList<ContactType> { kPerson } << QList<WexaContact> { kAda };
        // Details must be text. The number 42 drops its whole contact and not just the age.
        QTest::newRow("a detail that is a number is left out")
            << schemaOf(kPersonJson)
            << contactsOf(kEmptyJson
                   + R"(,{"id":"c0","typeId":"person","name":"x","emails":[],)"
                     R"("values":{"age":42},"tags":[]})")
            << QList<ContactType> { kPerson } << QList<WexaContact> { kEmpty };
        QTest::newRow("null emails are left out")
            << schemaOf(kPersonJson)
            << contactsOf(
                   R"({"id":"c0","typeId":"p","name":"x","emails":null,"values":{},"tags":[]},)" + kEmptyJson)
            << QList<ContactType> { kPerson } << QList<WexaContact> { kEmpty };
        // One bad field drops the whole type, so no type shows up with part of its fields.
        QTest::newRow("a type with a field without a label is left out")
            << schemaOf(R"({"id":"t0","name":"Broken","fields":[{"key":"k","type":"text"}]},)" + kPersonJson)
            << contactsOf("") << QList<ContactType> { kPerson } << QList<WexaContact>();
    }

    void readsEachHalfOnItsOwn()
    {
        QFETCH(QByteArray, schema);
        QFETCH(QByteArray, contacts);
        QFETCH(QList<ContactType>, types);
        QFETCH(QList<WexaContact>, people);
        answer(kSchemaPath, schema);
        answer(kContactsPath, contacts);

        const auto book = test::waitFor(contactsClient().contacts());

        QVERIFY(book.ok());
        QVERIFY(book->types == types);
        QVERIFY(book->contacts == people);
    }

    void asksForBothWithTheirOwnTokens()
    {
        answer(kSchemaPath, schemaOf(""));
        answer(kContactsPath, contactsOf(""));

        QVERIFY(test::waitFor(contactsClient().contacts()).ok());

        const auto requests = service().serviceRequests();
        QCOMPARE(requests.size(), 2);
        QStringList paths { requests[0].path, requests[1].path };
        // The two requests may arrive in either order. After sorting, /api/contacts comes first
        // because it is the start of the longer path.
        paths.sort();
        QCOMPARE(paths, (QStringList { kContactsPath, kSchemaPath }));
        for (const FakeRequest& request : requests) {
            QCOMPARE(request.method, QByteArray("GET"));
            QVERIFY(request.query.isEmpty());
            QVERIFY(!request.hasHeader("Content-Type"));
        }
        // Each request fetches its own token instead of sharing one, hence two token requests and
        // two different bearers.
        QVERIFY(requests[0].bearerToken() != requests[1].bearerToken());
        QCOMPARE(service().tokenRequests(), 2);
    }

    void eitherFailureFailsTheCall_data()
    {
        QTest::addColumn<FakeReply>("schema");
        QTest::addColumn<FakeReply>("contacts");
        QTest::addColumn<Failure>("expected");

        // An empty object holds neither schema nor contacts but is a good reply, so a failure in a
        // row comes from the other side alone.
        const FakeReply fine = FakeReply::json(200, QJsonObject {});
        // The error text is there to be ignored: the client goes by the code, and 401 and 403 both
        // mean signed out.
        const auto status = [](int code) {
            return FakeReply::json(code, QJsonObject { { "error", "Said the service" } });
        };
        QTest::newRow("the schema is refused") << status(401) << fine << Failure::signedOut();
        QTest::newRow("the contacts fail") << fine << status(500) << Failure::server(kFetch);
        QTest::newRow("the contacts get no reply") << fine << FakeReply::dropped() << Failure::offline();
        // The schema's failure wins when both fail. Here 500 beats 403 and gives the fetch text;
        // the next row swaps the codes and gives signed out.
        QTest::newRow("both fail: the schema's failure")
            << status(500) << status(403) << Failure::server(kFetch);
        QTest::newRow("both fail the other way") << status(403) << status(500) << Failure::signedOut();
    }

    void eitherFailureFailsTheCall()
    {
        QFETCH(FakeReply, schema);
        QFETCH(FakeReply, contacts);
        QFETCH(Failure, expected);
        service().server.script("GET", kSchemaPath, schema);
        service().server.script("GET", kContactsPath, contacts);

        QCOMPARE(test::waitFor(contactsClient().contacts()).error(), expected);
    }

    void aFailedSchemaCancelsTheContactsAndWaitsForThem()
    {
        // A contacts request the previous test cancelled may still reach the server.
        QTest::qWait(200);
        service().server.clearRequests();
        FakeReply schema = FakeReply::json(500, QJsonObject {});
        schema.delay = std::chrono::milliseconds(300); // the contacts request is under way by then
        FakeReply slow = FakeReply::json(200, QJsonObject { { "contacts", QJsonArray() } });
        // Far beyond the ten seconds allowed below, so the test passes only if the call gives up
        // on this reply when the schema fails.
        slow.delay = std::chrono::seconds(60);
        service().server.script("GET", kSchemaPath, schema);
        service().server.script("GET", kContactsPath, slow);
        QElapsedTimer clock;
        clock.start();

        const auto book = test::waitFor(contactsClient().contacts());

        QCOMPARE(book.error(), Failure::server(kFetch));
        QVERIFY(clock.elapsed() < 10'000);
        // Shows that the contacts request had reached the server. Without this, a client that
        // asked for the schema first and stopped there would pass the time check too.
        QCOMPARE(service().server.requestsTo(kContactsPath).size(), 1);
    }

    void withoutATokenNothingIsSent()
    {
        // Without the refresh token no access token can be had, so the call ends as signed out
        // before it touches the network. The check below takes the server's whole list, not just
        // the service requests.
        service().keychain.remove(Session::kRefreshAccount);
        QCOMPARE(test::waitFor(contactsClient().contacts()).error(), Failure::signedOut());
        QVERIFY(service().server.requests().isEmpty());
    }

    void theStandInServesTheSchemaAndTheContacts()
    {
        const auto book = test::waitFor(contactsClient().contacts());

        QVERIFY(book.ok());
        QCOMPARE(book->types.size(), 2);
        QCOMPARE(book->contacts.size(), 4);
        const ContactType person = book->types[0];
        QCOMPARE(person.fields.first().isName, std::optional(true));
        QCOMPARE(person.fields.last().sensitive, std::optional(true));
        for (const WexaContact& contact : book->contacts) {
            const bool known = std::any_of(book->types.begin(), book->types.end(),
                [&](const ContactType& type) { return type.id == contact.typeId; });
            QVERIFY2(known, qPrintable(contact.id));
        }
    }
};

QTEST_GUILESS_MAIN(TestContactsService)
#include "test_contacts_service.moc"
