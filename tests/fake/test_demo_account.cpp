// The stand-in's areas tell one account's story: what the booking page does
// shows in the contacts, the booking page keeps the settings' time zone, and
// the filing cabinet's demo folders do not repeat the name of its top.

#include "fake_account_links.h"
#include "fake_booking_service.h"
#include "fake_contacts_service.h"
#include "fake_filing_service.h"
#include "fake_server.h"
#include "fake_settings_service.h"

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimeZone>

using namespace wexa::fake;
using namespace std::chrono_literals;

namespace {

// The booking, contacts and settings areas with their demo data, linked as
// the local service links them.
struct DemoAccount {
    // Declared before the areas because they are built on it: members are constructed in this
    // order and destroyed in reverse, so the server outlives them.
    FakeServer server;
    FakeBookingService booking { server };
    FakeContactsService contacts { server };
    FakeSettingsService settings { server };

    DemoAccount()
    {
        booking.seedDemo();
        contacts.seedDemo();
        settings.seedDemo();
        // The account lookup is left empty because the requests in these tests carry no token that
        // could name an account.
        linkAccountAreas(booking, contacts, settings, {});
    }
};

} // namespace

// The network manager is shared by the tests, but each test row builds its own server and areas,
// so a booking or a changed setting cannot leak into the next.
class TestDemoAccount : public QObject {
    Q_OBJECT

    QNetworkAccessManager m_network;

    // Sends one request and blocks until the reply or for at most ten seconds. The status is not
    // looked at: a reply that is missing or is not a JSON object comes back as an empty object,
    // which the callers then read as missing values.
    QJsonObject send(
        FakeServer& server, const QByteArray& method, const QString& path, const QJsonObject& body = {})
    {
        QNetworkRequest request(server.url(path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        // An empty object means no body at all, not "{}", which suits the GET requests.
        std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(
            request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson()));
        // Waiting runs an event loop on this thread, which the network manager needs to make
        // progress.
        QCoro::waitFor(qCoro(reply.get()).waitForFinished(10s));
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

    // The first time the booking page offers.
    QJsonObject firstSlot(FakeServer& server, QString* zone = nullptr)
    {
        const QJsonObject page = send(server, "GET", QStringLiteral("/api/booking/availability"));
        if (zone)
            *zone = page[QStringLiteral("timezone")].toString();
        // Looks only at the first slot of the first day. If either is missing, the lookups give an
        // undefined value and the result is an empty object.
        return page[QStringLiteral("days")][0][QStringLiteral("slots")][0].toObject();
    }

    // Asks for the first slot anew on each call, so a second booking takes what the page offers by
    // then and not a start remembered from before.
    QJsonObject book(FakeServer& server, const QString& name, const QString& email)
    {
        const QJsonObject slot = firstSlot(server);
        return send(server, "POST", QStringLiteral("/api/booking/create"),
            QJsonObject { { QStringLiteral("startISO"), slot[QStringLiteral("startISO")] },
                { QStringLiteral("name"), name },
                { QStringLiteral("email"), email } })[QStringLiteral("booking")]
            .toObject();
    }

    QStringList contactNames(FakeServer& server)
    {
        QStringList names;
        for (const QJsonValue& contact :
            send(server, "GET", QStringLiteral("/api/contacts"))[QStringLiteral("contacts")].toArray())
            names.append(contact[QStringLiteral("name")].toString());
        return names;
    }

private Q_SLOTS:
    void aBookedClientJoinsTheContacts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("created");

        QTest::newRow("a new client") << "Bo Nkosi"
                                      << "bo@client.test" << true;
        // The address differs from the stored one only in its capitals, so the match has to ignore
        // case. The short name is deliberate too: the test expects no contact called exactly
        // "Thandi" afterwards.
        QTest::newRow("a known contact, in other capitals") << "Thandi"
                                                            << "Thandi.Mokoena@harbourlaw.test" << false;
    }

    void aBookedClientJoinsTheContacts()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(bool, created);
        DemoAccount demo;
        // Counted instead of written as a number, so the demo contacts can grow without breaking
        // the test. From 5 contacts, a new client must give 6 and a known one 5.
        const qsizetype before = contactNames(demo.server).size();

        const QJsonObject booking = book(demo.server, name, email);
        QCOMPARE(booking[QStringLiteral("contactCreated")].toBool(), created);
        const QStringList after = contactNames(demo.server);
        QCOMPARE(after.size(), before + (created ? 1 : 0));
        // Compares whole names, so a contact with a longer name that begins with this one does not
        // count.
        QCOMPARE(after.contains(name), created);

        // Booking the same client again adds nobody.
        QCOMPARE(book(demo.server, name, email)[QStringLiteral("contactCreated")].toBool(), false);
        QCOMPARE(contactNames(demo.server).size(), after.size());
    }

    void theBookingPageKeepsTheSettingsTimeZone_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::newRow("the demo's own") << QString();
        QTest::newRow("changed in the settings") << "Asia/Tokyo";
    }

    void theBookingPageKeepsTheSettingsTimeZone()
    {
        QFETCH(QString, zone);
        DemoAccount demo;
        // Goes through the service's own request, as a client's change would, and only in the row
        // that names a zone; the other row checks the seeded one.
        if (!zone.isEmpty())
            send(demo.server, "PATCH", QStringLiteral("/api/settings"),
                QJsonObject { { QStringLiteral("timezone"), zone } });
        const QString expected = demo.settings.settings()[QStringLiteral("timezone")].toString();
        // Without this, a zone missing on both sides would compare as equal and pass.
        QVERIFY(!expected.isEmpty());

        QString shown;
        const QJsonObject slot = firstSlot(demo.server, &shown);
        QCOMPARE(shown, expected);
        // The labels are the owner's clock in that zone.
        const QDateTime start
            = QDateTime::fromString(slot[QStringLiteral("startISO")].toString(), Qt::ISODate)
                  .toTimeZone(QTimeZone(expected.toUtf8()));
        // The start is a moment in time, so it is moved to the expected zone before its clock time
        // is read: for Asia/Tokyo, nine hours ahead, 01:00 UTC must be labelled "10:00".
        QCOMPARE(start.toString(QStringLiteral("HH:mm")), slot[QStringLiteral("label")].toString());
    }

    void noDemoFolderIsNamedLikeTheCabinetsTop()
    {
        FakeServer server;
        FakeFilingService filing(server);
        filing.seedDemo();
        // With no folders the loop below would check nothing and pass.
        QVERIFY(!filing.folders().isEmpty());
        for (const QJsonValue& folder : filing.folders())
            QVERIFY2(
                folder[QStringLiteral("name")].toString().compare(QStringLiteral("Home"), Qt::CaseInsensitive)
                    != 0,
                qPrintable(folder[QStringLiteral("id")].toString()));
    }
};

// Runs without a display, yet still provides the application object that the event loop and
// network need.
QTEST_GUILESS_MAIN(TestDemoAccount)
#include "test_demo_account.moc"
