/*
 * Spreads one given string over the records of the mail, outbox, filing, lists, contacts, diary
 * and workspace areas, while ids and references between records stay plain so that they still
 * resolve. The constructor stores those records through the areas' own add and set calls. It
 * registers no scripted replies, so a caller that needs the settings, inbound address, booking
 * page or answers to carry the text must also call script(). Both share m_text and the booking
 * area, whose seeded settings script() copies and overlays. failQuestions() registers its failure
 * on the same method and path as the answer in script().
 */
#include "hostile_demo.h"

#include "fake_documents.h"
#include "fake_reply.h"
#include "fake_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

namespace wexa::fake {

namespace {

// Gives whole seconds in UTC with a trailing Z, so a local 10:00 in a zone two hours ahead of UTC
// becomes "...T08:00:00Z". A bare date must not go through here, since it would gain a time and
// could move to another day.
QString isoAt(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }

} // namespace

// The areas keep working against the given server, which is held by reference and so must outlive
// this object. The text is copied, so the caller's string may go away.
HostileDemo::HostileDemo(FakeServer& server, const QString& text)
    : m_server(server)
    , m_text(text)
    , m_ask(server)
    , m_mail(server)
    , m_outbox(server)
    , m_filing(server)
    , m_lists(server)
    , m_contacts(server)
    , m_diary(server)
    , m_booking(server)
    , m_workspaces(server)
{
    const QString& h = m_text;
    // The text takes the display name's place and the address itself stays well-formed.
    const QString sender = QStringLiteral("%1 <sender@example.test>").arg(h);
    const QString now = isoAt(QDateTime::currentDateTimeUtc());

    // The notification below names this email's id in sourceObsId, so the two ids must change
    // together. The attachment's name is the text plus ".pdf", while its content type and bytes
    // stay those of a PDF.
    m_mail.addEmail(QStringLiteral("em-hostile"), sender, h, h,
        { { h + QStringLiteral(".pdf"), QStringLiteral("application/pdf"), fakePdf(QStringLiteral("x")), {},
            {}, {} } });
    m_mail.addNotification({ { QStringLiteral("id"), kNotificationId }, { QStringLiteral("title"), h },
        { QStringLiteral("detail"), h }, { QStringLiteral("from"), sender }, { QStringLiteral("subject"), h },
        { QStringLiteral("group"), h }, { QStringLiteral("reply"), true },
        { QStringLiteral("sourceObsId"), QStringLiteral("em-hostile") } });

    // This draft has no status, whereas the next one is marked "sent" with a time, so that the
    // text appears in both a pending and a sent message.
    m_outbox.addDraft({ { QStringLiteral("id"), QStringLiteral("dr-hostile") }, { QStringLiteral("to"), h },
        { QStringLiteral("cc"), QJsonArray { h } }, { QStringLiteral("subject"), h },
        { QStringLiteral("body"), h }, { QStringLiteral("fromLabel"), h },
        { QStringLiteral("attachments"),
            QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("att-hostile") },
                { QStringLiteral("name"), h } } } } });
    m_outbox.addDraft({ { QStringLiteral("id"), QStringLiteral("dr-hostile-sent") },
        { QStringLiteral("to"), h }, { QStringLiteral("subject"), h }, { QStringLiteral("body"), h },
        { QStringLiteral("status"), QStringLiteral("sent") }, { QStringLiteral("sentAt"), now } });

    // Two versions of one document, so that the history shows both.
    m_folder = m_filing.addFolder(h);
    // A folder of the same name inside the first one, which puts the text at two levels of the
    // path. Its id is dropped, and folderId() keeps giving the outer folder, where the documents
    // go.
    m_filing.addFolder(h, m_folder);
    // The text also stands in for the email date, so a reader of that field meets something that
    // need not parse as a date, and it is both key and value in the extracted fields.
    const QJsonObject document { { QStringLiteral("folderId"), m_folder }, { QStringLiteral("name"), h },
        { QStringLiteral("contentType"), QStringLiteral("application/pdf") }, { QStringLiteral("from"), h },
        { QStringLiteral("subject"), h }, { QStringLiteral("emailDate"), h },
        { QStringLiteral("docType"), h },
        { QStringLiteral("extracted"),
            QJsonObject { { QStringLiteral("docType"), h }, { QStringLiteral("summary"), h },
                { QStringLiteral("fields"), QJsonObject { { h, h } } } } } };
    // Both calls pass the same object, so folder, name and details agree and only the PDF bytes
    // differ.
    m_filing.addFile(document, fakePdf(QStringLiteral("first")));
    m_filing.addFile(document, fakePdf(QStringLiteral("second")));

    const QString list = m_lists.addList(h, h);
    m_lists.addItem({ { QStringLiteral("listId"), list }, { QStringLiteral("type"), QStringLiteral("todo") },
        { QStringLiteral("title"), h } });
    // Amount and currency stay valid so that the bill can still be shown as money, but the due
    // date is the text and need not parse.
    m_lists.addItem({ { QStringLiteral("listId"), list }, { QStringLiteral("type"), QStringLiteral("bill") },
        { QStringLiteral("title"), h }, { QStringLiteral("amount"), QStringLiteral("12.50") },
        { QStringLiteral("currency"), QStringLiteral("USD") }, { QStringLiteral("due"), h } });

    // The type comes before the contact that names it in typeId. Only the labels carry the text:
    // the keys "name" and "detail" stay plain because the contact's values are stored under them.
    m_contacts.addType({ { QStringLiteral("id"), QStringLiteral("hostile") }, { QStringLiteral("name"), h },
        { QStringLiteral("fields"),
            QJsonArray {
                QJsonObject { { QStringLiteral("key"), QStringLiteral("name") },
                    { QStringLiteral("label"), h }, { QStringLiteral("type"), QStringLiteral("text") },
                    { QStringLiteral("isName"), true } },
                QJsonObject { { QStringLiteral("key"), QStringLiteral("detail") },
                    { QStringLiteral("label"), h },
                    { QStringLiteral("type"), QStringLiteral("text") } } } } });
    m_contacts.addContact({ { QStringLiteral("id"), kContactId },
        { QStringLiteral("typeId"), QStringLiteral("hostile") }, { QStringLiteral("name"), h },
        { QStringLiteral("emails"), QJsonArray { QStringLiteral("x@example.test") } },
        { QStringLiteral("values"),
            QJsonObject { { QStringLiteral("name"), h }, { QStringLiteral("detail"), h } } },
        { QStringLiteral("tags"), QJsonArray { h } }, { QStringLiteral("note"), h } });

    // Today, where the diary opens.
    const QDate today = QDate::currentDate();
    // The first event has times: 10:00 to 11:00 on the local clock, sent as UTC. The second has
    // bare dates with the end on the following day, so on 1 May it runs from 05-01 to 05-02. The
    // conference link has its own "&" and tags, whatever text was given.
    m_diary.setEvents({
        QJsonObject { { QStringLiteral("id"), kEventId }, { QStringLiteral("title"), h },
            { QStringLiteral("start"), isoAt(QDateTime(today, QTime(10, 0))) },
            { QStringLiteral("end"), isoAt(QDateTime(today, QTime(11, 0))) },
            { QStringLiteral("location"), h },
            { QStringLiteral("conferenceUrl"), QStringLiteral("https://meet.example.test/r&d?<b>bold</b>") },
            { QStringLiteral("attendees"), 3 } },
        QJsonObject { { QStringLiteral("id"), QStringLiteral("ev-hostile-day") },
            { QStringLiteral("title"), h }, { QStringLiteral("start"), today.toString(Qt::ISODate) },
            { QStringLiteral("end"), today.addDays(1).toString(Qt::ISODate) } },
    });

    const QString yesterday = isoAt(QDateTime::currentDateTimeUtc().addDays(-1));
    // A single arg() call fills both places, the heading and the paragraph, and does not expand a
    // "%1" that the text itself may contain. Creation is a day before the update, so the two times
    // can be told apart.
    m_workspaces.add(kWorkspaceId, h, QStringLiteral("# %1\n\n%1\n").arg(h),
        { { QStringLiteral("user"), h }, { QStringLiteral("assistant"), h } }, yesterday, now);

    // Ordinary demo data, without the text; script() starts from these settings.
    m_booking.seedDemo();
}

void HostileDemo::script()
{
    const QString& h = m_text;
    // Time zone and currency keep real values so that code which interprets them still works; the
    // free texts and the sender lists carry the string.
    m_server.script("GET", QStringLiteral("/api/settings"),
        FakeReply::json(200,
            QJsonObject { { QStringLiteral("displayName"), h }, { QStringLiteral("signature"), h },
                { QStringLiteral("timezone"), QStringLiteral("Europe/London") },
                { QStringLiteral("currency"), QStringLiteral("GBP") },
                { QStringLiteral("mutedSenders"), QJsonArray { h } },
                { QStringLiteral("vipSenders"), QJsonArray { h } },
                { QStringLiteral("myContext"),
                    QJsonArray { QJsonObject {
                        { QStringLiteral("label"), h }, { QStringLiteral("value"), h } } } } }));
    m_server.script("GET", QStringLiteral("/api/inbound/address"),
        FakeReply::json(
            200, QJsonObject { { QStringLiteral("ready"), true }, { QStringLiteral("address"), h } }));

    // A copy taken at the time of the call: the booking area keeps its own texts, and changes made
    // to it later do not reach the scripted reply until script() runs again.
    QJsonObject settings = m_booking.settings();
    for (const char* key : { "title", "blurb", "locationDetail" })
        settings.insert(QLatin1String(key), h);
    m_server.script("GET", QStringLiteral("/api/booking/settings"),
        FakeReply::json(200, QJsonObject { { QStringLiteral("settings"), settings } }));
    QJsonArray days;
    // Three days starting tomorrow, each with one slot from 10:00 to 10:30 local time (1800
    // seconds). The date is the local one while the slot times are UTC, so the two can name
    // different days: twelve hours ahead of UTC, 10:00 on 2 May has the date 05-02 but starts at
    // 05-01T22:00:00Z.
    for (int offset = 1; offset <= 3; ++offset) {
        const QDateTime start(QDate::currentDate().addDays(offset), QTime(10, 0));
        days.append(QJsonObject { { QStringLiteral("date"), start.date().toString(Qt::ISODate) },
            { QStringLiteral("weekday"), h }, { QStringLiteral("dayNum"), h }, { QStringLiteral("month"), h },
            { QStringLiteral("slots"),
                QJsonArray { QJsonObject { { QStringLiteral("startISO"), isoAt(start) },
                    { QStringLiteral("endISO"), isoAt(start.addSecs(1800)) },
                    { QStringLiteral("label"), h } } } } });
    }
    // The zone must be the system's, because the slots above were built on the local clock; with
    // another zone their times would not fall at 10:00.
    m_server.script("GET", QStringLiteral("/api/booking/availability"),
        FakeReply::json(200,
            QJsonObject { { QStringLiteral("days"), days },
                { QStringLiteral("timezone"), QString::fromUtf8(QTimeZone::systemTimeZoneId()) },
                { QStringLiteral("googleConnected"), true }, { QStringLiteral("enabled"), true },
                { QStringLiteral("title"), h }, { QStringLiteral("blurb"), h },
                { QStringLiteral("locationDetail"), h } }));

    // One link is a path within the application and the other a full address containing "&", so
    // both kinds are shown under a title made of the text.
    m_server.script("POST", QStringLiteral("/api/ask"),
        FakeReply::json(200,
            QJsonObject { { QStringLiteral("answer"), h },
                { QStringLiteral("links"),
                    QJsonArray { QJsonObject { { QStringLiteral("title"), h },
                                     { QStringLiteral("path"), QStringLiteral("/lists") } },
                        QJsonObject { { QStringLiteral("title"), h },
                            { QStringLiteral("path"), QStringLiteral("https://example.test/r&d") } } } },
                { QStringLiteral("files"),
                    QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("file-hostile") },
                        { QStringLiteral("name"), h },
                        { QStringLiteral("url"), QStringLiteral("https://files.example.test/1") } } } },
                { QStringLiteral("needsConfirm"), false } }));
}

void HostileDemo::failQuestions()
{
    // The text travels in the "error" field of a status 500 reply, so it reaches the user by way
    // of the failure path instead of as an answer.
    m_server.script("POST", QStringLiteral("/api/ask"),
        FakeReply::json(500, QJsonObject { { QStringLiteral("error"), m_text } }));
}

} // namespace wexa::fake
