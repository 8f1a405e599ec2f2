/*
 * Keeps notifications, emails, quick replies and mutes in one shared State and answers the mail
 * endpoints from it. Handlers lock the State's mutex and then read or change it, some through
 * State's methods; the public methods fill the same State and let a test look at what a client
 * did. A notification points to its email through "sourceObsId", which is the key the emails are
 * stored under. Emails are put in only by addEmail(), and no route changes them, so they stay out
 * of the saved state.
 */
#include "fake_mail_service.h"

#include "fake_documents.h"
#include "fake_state_json.h"

#include <QDateTime>
#include <QMap>

#include <mutex>

namespace wexa::fake {

namespace {

// Callers refuse before changing anything, so an error reply means the state is as it was.
FakeReply refuse(int status, const QString& message)
{
    return FakeReply::json(status, QJsonObject { { QStringLiteral("error"), message } });
}

// For actions with nothing to report; muting answers with its own figures instead.
FakeReply accepted() { return FakeReply::json(200, QJsonObject { { QStringLiteral("ok"), true } }); }

// UTC with seconds, ending in "Z". The argument is in minutes, so isoNow(60 * 20) is twenty hours
// ago; a negative one would lie in the future.
QString isoNow(qint64 minutesAgo = 0)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString(Qt::ISODate);
}

// An email as it is stored. Its own id isn't among the fields, since it is the key in State's map.
struct Email {
    QString from;
    QString subject;
    QString date;
    QString body;
    QString messageId;
    QList<FakeMailService::Attachment> attachments;

    QJsonObject json() const
    {
        // Only the name and type of each attachment go to the client here. The attachment as a
        // whole is had through FakeMailService::attachment(), by email id and name.
        QJsonArray files;
        for (const auto& attachment : attachments)
            files.append(QJsonObject { { QStringLiteral("name"), attachment.name },
                { QStringLiteral("contentType"), attachment.contentType } });
        return QJsonObject { { QStringLiteral("from"), from }, { QStringLiteral("subject"), subject },
            { QStringLiteral("date"), date }, { QStringLiteral("body"), body },
            { QStringLiteral("messageId"), messageId }, { QStringLiteral("attachments"), files } };
    }
};

} // namespace

// Everything the handlers and the public methods share. The methods below take no lock themselves:
// the mutex isn't recursive, and their callers already hold it.
struct FakeMailService::State {
    mutable std::mutex mutex;
    // In the order they were added, which is also the order they are sent in; nothing sorts them
    // by "createdAt".
    QList<QJsonObject> notifications;
    // Keyed by the id that notifications carry as "sourceObsId" and requests as "obsId".
    QMap<QString, Email> emails;
    QList<QuickReply> quickReplies;
    // Descriptions for reading, as mute() words them, and not rules: addNotification() doesn't
    // look here.
    QStringList muted;

    // Callers hold the mutex.
    QJsonObject* notification(const QString& id)
    {
        // By reference, so that act() can change the stored object through the pointer. Adding or
        // removing notifications makes the pointer invalid.
        for (QJsonObject& notification : notifications) {
            if (notification.value(QStringLiteral("id")).toString() == id)
                return &notification;
        }
        return nullptr;
    }

    // Dismissed notifications are sent as well, with their status, so leaving them out is up to
    // the reader. Only those whose status is exactly "unread" are counted.
    FakeReply list() const
    {
        QJsonArray items;
        int unread = 0;
        for (const QJsonObject& notification : notifications) {
            items.append(notification);
            if (notification.value(QStringLiteral("status")).toString() == QLatin1String("unread"))
                ++unread;
        }
        return FakeReply::json(200,
            QJsonObject { { QStringLiteral("notifications"), items }, { QStringLiteral("unread"), unread } });
    }

    // "read" and "clear" work on all notifications and need no id, so they are dealt with first.
    // The action is judged before the id: an unknown one gives 400 even if the notification
    // doesn't exist.
    FakeReply act(const QJsonObject& body)
    {
        const QString action = body.value(QStringLiteral("action")).toString();
        if (action == QLatin1String("read")) {
            for (QJsonObject& notification : notifications) {
                // The test keeps dismissed notifications dismissed; setting them all to "read"
                // would bring those back.
                if (notification.value(QStringLiteral("status")).toString() == QLatin1String("unread"))
                    notification.insert(QStringLiteral("status"), QStringLiteral("read"));
            }
            return accepted();
        }
        // Removes the notifications altogether, whereas dismissing only changes their status.
        if (action == QLatin1String("clear")) {
            notifications.clear();
            return accepted();
        }
        const bool confirming
            = action == QLatin1String("confirm-done") || action == QLatin1String("confirm-not-yet");
        if (action != QLatin1String("dismiss") && !confirming)
            return refuse(400, QStringLiteral("Unknown action."));
        // Split off before the lookup below, because dismiss() also takes an email's id, which
        // notification() wouldn't find.
        const QString id = body.value(QStringLiteral("id")).toString();
        if (action == QLatin1String("dismiss"))
            return dismiss(id);
        QJsonObject* target = notification(id);
        if (!target)
            return refuse(404, QStringLiteral("That notification is gone."));
        // The task named must be the one this notification asks about. For a question about
        // "task-7", any other task gives 409 and the question stays open.
        if (body.value(QStringLiteral("taskId")).toString()
            != target->value(QStringLiteral("confirmTask")).toString())
            return refuse(409, QStringLiteral("That task is not asked about here."));
        // Either answer closes the question. With "confirmTask" gone, sending the same answer for
        // "task-7" a second time gives 409.
        target->remove(QStringLiteral("confirmTask"));
        target->insert(QStringLiteral("status"), QStringLiteral("read"));
        // The outcome takes the place of the notification's earlier detail text.
        target->insert(QStringLiteral("detail"),
            action == QLatin1String("confirm-done") ? QStringLiteral("Marked as done.")
                                                    : QStringLiteral("I'll ask again tomorrow."));
        return accepted();
    }

    // Dismisses the notification with that id or, given an email's id (as
    // the email reader sends it), every notification about that email.
    FakeReply dismiss(const QString& id)
    {
        // The loop doesn't stop at the first match, since several notifications can be about one
        // email.
        bool found = false;
        for (QJsonObject& notification : notifications) {
            // Notifications without a "sourceObsId" read as having an empty one, so an empty id
            // would otherwise dismiss all of those at once.
            if (!id.isEmpty()
                && (notification.value(QStringLiteral("id")).toString() == id
                    || notification.value(QStringLiteral("sourceObsId")).toString() == id)) {
                notification.insert(QStringLiteral("status"), QStringLiteral("dismissed"));
                found = true;
            }
        }
        // Dismissing what is already dismissed counts as found and succeeds again.
        return found ? accepted() : refuse(404, QStringLiteral("That notification is gone."));
    }

    // Mutes a sender (or only mail of it whose subject holds the phrase) and
    // clears its waiting notifications.
    FakeReply mute(const QJsonObject& body)
    {
        // The sender must equal the notification's "from" exactly, display name and capitals
        // included; the phrase is found anywhere in the subject, whatever its case.
        const QString from = body.value(QStringLiteral("from")).toString();
        const QString phrase = body.value(QStringLiteral("subject")).toString();
        if (from.isEmpty())
            return refuse(400, QStringLiteral("Whom should I mute?"));
        int cleared = 0;
        // Runs from the end because removeAt() shifts the later entries down; going forwards, the
        // entry after a removed one would be skipped.
        for (qsizetype i = notifications.size() - 1; i >= 0; --i) {
            const QJsonObject& notification = notifications[i];
            const bool fromSender = notification.value(QStringLiteral("from")).toString() == from;
            // With a phrase given, a notification that has no subject doesn't match and stays.
            const bool matches = phrase.isEmpty()
                || notification.value(QStringLiteral("subject"))
                       .toString()
                       .contains(phrase, Qt::CaseInsensitive);
            // The status plays no part. In the demo data, muting the book club clears two
            // notifications, one read and one dismissed; with the phrase "march" it clears only
            // the first, as the other has no subject.
            if (fromSender && matches) {
                notifications.removeAt(i);
                ++cleared;
            }
        }
        // Both markers are filled in one call, so a "%2" within the sender's text isn't taken for
        // the second marker.
        const QString what
            = phrase.isEmpty() ? from : QStringLiteral("%1 about \u201c%2\u201d").arg(from, phrase);
        // Noted even when nothing was cleared, and once more each time the same mute is sent.
        muted.append(what);
        return FakeReply::json(
            200, QJsonObject { { QStringLiteral("muted"), what }, { QStringLiteral("cleared"), cleared } });
    }
};

FakeMailService::FakeMailService(FakeServer& server)
    : m_state(std::make_shared<State>())
{
    // The handlers share ownership of the State and don't refer to this object, so they keep
    // working if the service goes before the server.
    const auto state = m_state;
    server.route("GET", QStringLiteral("/api/notifications"), [state](const FakeRequest&) {
        std::lock_guard lock(state->mutex);
        return state->list();
    });
    server.route("POST", QStringLiteral("/api/notifications"), [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->act(request.json());
    });
    // The star stands for the email's id: what follows the prefix, such as "em-1", is the key
    // looked up.
    server.route("GET", QStringLiteral("/api/message/*"), [state](const FakeRequest& request) {
        const QString id = request.path.mid(QStringLiteral("/api/message/").size());
        std::lock_guard lock(state->mutex);
        const auto email = state->emails.constFind(id);
        if (email == state->emails.constEnd())
            return refuse(404, QStringLiteral("That email is gone."));
        // The JSON is built while the lock is held, as the iterator points into the map.
        return FakeReply::json(200, email->json());
    });
    // Echoes the prompt in its answer and changes nothing; the lock is there for the look at the
    // emails. A missing email is reported before an empty prompt.
    server.route("POST", QStringLiteral("/api/act-on-email"), [state](const FakeRequest& request) {
        const QJsonObject body = request.json();
        const QString prompt = body.value(QStringLiteral("prompt")).toString().trimmed();
        std::lock_guard lock(state->mutex);
        if (!state->emails.contains(body.value(QStringLiteral("obsId")).toString()))
            return refuse(404, QStringLiteral("That email is gone."));
        if (prompt.isEmpty())
            return refuse(400, QStringLiteral("Tell me what to do with it."));
        return FakeReply::json(200,
            QJsonObject {
                { QStringLiteral("answer"), QStringLiteral("On it: \u201c%1\u201d.").arg(prompt) } });
    });
    server.route("POST", QStringLiteral("/api/mute"), [state](const FakeRequest& request) {
        std::lock_guard lock(state->mutex);
        return state->mute(request.json());
    });
    server.route("POST", QStringLiteral("/api/quick-reply"), [state](const FakeRequest& request) {
        const QJsonObject body = request.json();
        const QString obsId = body.value(QStringLiteral("obsId")).toString();
        const QString text = body.value(QStringLiteral("body")).toString();
        std::lock_guard lock(state->mutex);
        if (!state->emails.contains(obsId))
            return refuse(404, QStringLiteral("That email is gone."));
        // A reply of nothing but spaces is refused, yet an accepted one is stored as it was typed,
        // spaces included.
        if (text.trimmed().isEmpty())
            return refuse(400, QStringLiteral("Write a reply first."));
        // Nothing is sent anywhere: the reply is only kept, in order, for quickReplies() and the
        // saved state.
        state->quickReplies.append({ obsId, text });
        return accepted();
    });
}

// Fills in what is missing and leaves what is given, so a caller can add one that is already read
// or hours old. No "id" is made here: without one, the notification can't be confirmed, or
// dismissed by an id of its own.
void FakeMailService::addNotification(QJsonObject notification)
{
    if (!notification.contains(QStringLiteral("status")))
        notification.insert(QStringLiteral("status"), QStringLiteral("unread"));
    if (!notification.contains(QStringLiteral("createdAt")))
        notification.insert(QStringLiteral("createdAt"), isoNow());
    std::lock_guard lock(m_state->mutex);
    m_state->notifications.append(notification);
}

// Adding under an id already in use replaces that email. The email is dated ninety minutes back,
// and its message id is built from the obsId.
void FakeMailService::addEmail(const QString& obsId, const QString& from, const QString& subject,
    const QString& body, QList<Attachment> attachments)
{
    const QString date = isoNow(90);
    // Sender, subject and date are copied into each attachment, over anything the caller set
    // there, so an attachment tells where it came from without its email.
    for (Attachment& attachment : attachments) {
        attachment.from = from;
        attachment.subject = subject;
        attachment.date = date;
    }
    std::lock_guard lock(m_state->mutex);
    m_state->emails.insert(obsId,
        Email { from, subject, date, body, QStringLiteral("<%1@mail.wexa.test>").arg(obsId), attachments });
}

// All of them, whatever their status, in the order they were added.
QJsonArray FakeMailService::notifications() const
{
    std::lock_guard lock(m_state->mutex);
    QJsonArray list;
    for (const QJsonObject& notification : m_state->notifications)
        list.append(notification);
    return list;
}

// Gives nothing both when the email is unknown and when it has no attachment of that name. The
// result is a copy, so it stays good once the lock is released; of two with the same name, the
// first is given.
std::optional<FakeMailService::Attachment> FakeMailService::attachment(
    const QString& obsId, const QString& name) const
{
    std::lock_guard lock(m_state->mutex);
    const auto email = m_state->emails.constFind(obsId);
    if (email == m_state->emails.constEnd())
        return std::nullopt;
    for (const Attachment& attachment : email->attachments) {
        if (attachment.name == name)
            return attachment;
    }
    return std::nullopt;
}

// Returns a copy made under the lock, which later replies don't alter.
QList<FakeMailService::QuickReply> FakeMailService::quickReplies() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->quickReplies;
}

// One text for each mute, in the order they came, and not the bare senders.
QStringList FakeMailService::muted() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->muted;
}

// Adds six emails and then nine notifications, so a notification that names an email never appears
// before it. No lock is held here, since addEmail() and addNotification() each take it. Run twice,
// it replaces the emails but adds the notifications again. In an empty state, the list then
// reports 6 unread: of the nine, two are set to read and one to dismissed.
void FakeMailService::seedDemo()
{
    const QString plumber = QStringLiteral("\"Cape Plumbing\" <accounts@capeplumbing.test>");
    const QString thandi = QStringLiteral("Thandi Mokoena <thandi.mokoena@harbourlaw.test>");
    const QString agent = QStringLiteral("Seapoint Homes Lettings <lettings@seapointhomes.test>");
    const QString club = QStringLiteral("news@bookclub.test");
    const QString priya = QStringLiteral("\"Priya Naidoo\" <priya@fynbosstudio.test>");
    const QString courier = QStringLiteral("Swift Couriers Tracking <tracking@swiftcouriers.test>");
    const QString pdf = QStringLiteral("application/pdf");

    // The last three fields of each attachment are left empty because addEmail() fills them in.
    addEmail(QStringLiteral("em-1"), plumber, QStringLiteral("Invoice INV-2291"),
        QStringLiteral("Good day,\n\nPlease find attached invoice INV-2291 for the geyser repair on 3 March, "
                       "R1,850.00, due by Friday.\n\nKind regards,\nCape Plumbing"),
        { { QStringLiteral("INV-2291.pdf"), pdf, fakePdf(QStringLiteral("Invoice INV-2291: R1,850.00")), {},
            {}, {} } });
    addEmail(QStringLiteral("em-2"), thandi, QStringLiteral("Moving Thursday's meeting"),
        QStringLiteral(
            "Hi,\n\nSomething came up on Thursday morning. Could we meet at 15:00 instead of 10:00?"
            "\n\nThanks,\nThandi"));
    // Two attachments of different types on one email, so that looking one up by name matters.
    addEmail(QStringLiteral("em-3"), agent, QStringLiteral("Signed lease renewal"),
        QStringLiteral("Hello,\n\nAttached are the signed lease renewal and the updated inventory for the "
                       "flat.\n\nSeapoint Homes"),
        { { QStringLiteral("Lease agreement.pdf"), pdf, fakePdf(QStringLiteral("Lease agreement, renewed")),
              {}, {}, {} },
            { QStringLiteral("Inventory.txt"), QStringLiteral("text/plain"),
                "Inventory\n- Fridge\n- Washing machine\n- Two keys\n", {}, {}, {} } });
    addEmail(QStringLiteral("em-4"), club, QStringLiteral("March picks"),
        QStringLiteral("This month we read three new novels. Meet-up on the 28th."));
    addEmail(QStringLiteral("em-5"), priya, QStringLiteral("Logo drafts \u2013 which one?"),
        QStringLiteral("Hi!\n\nI've attached the three logo drafts we talked about. Which one should I take "
                       "further? A quick yes to one of them is enough.\n\nPriya"),
        { { QStringLiteral("Logo drafts.pdf"), pdf, fakePdf(QStringLiteral("Three logo drafts")), {}, {},
            {} } });
    addEmail(QStringLiteral("em-6"), courier, QStringLiteral("Delivery update: your parcel is on its way"),
        QStringLiteral("Your parcel SC-55120 left our depot this morning and will arrive between 10:00 and "
                       "14:00."));

    // The "from" and "subject" repeat those of the email, because mute() compares the
    // notification's own fields and never looks into the email.
    addNotification({ { QStringLiteral("id"), QStringLiteral("n-1") },
        { QStringLiteral("title"), QStringLiteral("Cape Plumbing invoice due Friday") },
        { QStringLiteral("detail"), QStringLiteral("R1,850.00 for the geyser repair") },
        { QStringLiteral("from"), plumber },
        { QStringLiteral("subject"), QStringLiteral("Invoice INV-2291") },
        { QStringLiteral("group"), QStringLiteral("Money") }, { QStringLiteral("bill"), true },
        { QStringLiteral("sourceObsId"), QStringLiteral("em-1") },
        { QStringLiteral("createdAt"), isoNow(35) } });
    addNotification({ { QStringLiteral("id"), QStringLiteral("n-2") },
        { QStringLiteral("title"), QStringLiteral("Thandi asks to move Thursday's meeting to 15:00") },
        { QStringLiteral("from"), thandi },
        { QStringLiteral("subject"), QStringLiteral("Moving Thursday's meeting") },
        { QStringLiteral("group"), QStringLiteral("Meetings") }, { QStringLiteral("reply"), true },
        { QStringLiteral("calendar"), true }, { QStringLiteral("sourceObsId"), QStringLiteral("em-2") },
        { QStringLiteral("createdAt"), isoNow(80) } });
    // Sets its own status; without it addNotification() would make this one unread.
    addNotification({ { QStringLiteral("id"), QStringLiteral("n-3") },
        { QStringLiteral("title"), QStringLiteral("Signed lease renewal arrived") },
        { QStringLiteral("detail"), QStringLiteral("Two attachments you may want to file") },
        { QStringLiteral("from"), agent },
        { QStringLiteral("subject"), QStringLiteral("Signed lease renewal") },
        { QStringLiteral("group"), QStringLiteral("Documents") },
        { QStringLiteral("sourceObsId"), QStringLiteral("em-3") },
        { QStringLiteral("status"), QStringLiteral("read") },
        { QStringLiteral("createdAt"), isoNow(60 * 20) } });
    // The one notification that asks a question: its "confirmTask" is what the confirm actions
    // must name as "taskId". It belongs to no email, so it can be dismissed only by its own id.
    addNotification({ { QStringLiteral("id"), QStringLiteral("n-4") },
        { QStringLiteral("title"), QStringLiteral("Did you pay the municipal rates?") },
        { QStringLiteral("detail"), QStringLiteral("They were due on the 1st.") },
        { QStringLiteral("group"), QStringLiteral("Wexa") },
        { QStringLiteral("confirmTask"), QStringLiteral("task-7") }, { QStringLiteral("fromWexa"), true },
        { QStringLiteral("createdAt"), isoNow(60 * 3) } });
    addNotification({ { QStringLiteral("id"), QStringLiteral("n-5") },
        { QStringLiteral("title"), QStringLiteral("Book club: March picks") },
        { QStringLiteral("from"), club }, { QStringLiteral("subject"), QStringLiteral("March picks") },
        { QStringLiteral("group"), QStringLiteral("Other") },
        { QStringLiteral("sourceObsId"), QStringLiteral("em-4") },
        { QStringLiteral("status"), QStringLiteral("read") },
        { QStringLiteral("createdAt"), isoNow(60 * 30) } });
    // The newest of them by "createdAt", at twelve minutes, yet sixth in the list, as the order of
    // adding counts.
    addNotification({ { QStringLiteral("id"), QStringLiteral("n-6") },
        { QStringLiteral("title"), QStringLiteral("Priya needs your pick of the logo drafts") },
        { QStringLiteral("detail"),
            QStringLiteral("Three drafts attached; she asks for a quick yes to one.") },
        { QStringLiteral("from"), priya },
        { QStringLiteral("subject"), QStringLiteral("Logo drafts \u2013 which one?") },
        { QStringLiteral("group"), QStringLiteral("Requests") }, { QStringLiteral("reply"), true },
        { QStringLiteral("sourceObsId"), QStringLiteral("em-5") },
        { QStringLiteral("createdAt"), isoNow(12) } });
    addNotification({ { QStringLiteral("id"), QStringLiteral("n-7") },
        { QStringLiteral("title"), QStringLiteral("I filed three receipts into Tax 2026") },
        { QStringLiteral("detail"),
            QStringLiteral("From this week's mail: fuel, stationery and the printer.") },
        { QStringLiteral("group"), QStringLiteral("Wexa") }, { QStringLiteral("fromWexa"), true },
        { QStringLiteral("createdAt"), isoNow(60 * 5) } });
    // Has no "group", unlike the others, so a reader must cope without one.
    addNotification({ { QStringLiteral("id"), QStringLiteral("n-8") },
        { QStringLiteral("title"), QStringLiteral("Your parcel arrives today between 10:00 and 14:00") },
        { QStringLiteral("from"), courier },
        { QStringLiteral("subject"), QStringLiteral("Delivery update: your parcel is on its way") },
        { QStringLiteral("sourceObsId"), QStringLiteral("em-6") },
        { QStringLiteral("createdAt"), isoNow(50) } });
    // Stays in the list with its status, and marking everything as read passes it by.
    addNotification({ { QStringLiteral("id"), QStringLiteral("n-9") },
        { QStringLiteral("title"), QStringLiteral("Newsletter you dismissed") },
        { QStringLiteral("from"), club }, { QStringLiteral("group"), QStringLiteral("Other") },
        { QStringLiteral("status"), QStringLiteral("dismissed") },
        { QStringLiteral("createdAt"), isoNow(60 * 48) } });
}

// Leaves the emails out, so they have to be added again before a loaded state's notifications can
// open theirs.
QJsonObject FakeMailService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    QJsonArray replies;
    for (const QuickReply& reply : m_state->quickReplies)
        replies.append(
            QJsonObject { { QStringLiteral("obsId"), reply.obsId }, { QStringLiteral("body"), reply.body } });
    return QJsonObject { { QStringLiteral("notifications"), state_json::array(m_state->notifications) },
        { QStringLiteral("quickReplies"), replies },
        { QStringLiteral("muted"), QJsonArray::fromStringList(m_state->muted) } };
}

// Replaces notifications, replies and mutes under one lock, so no request sees old and new mixed.
// The emails already added stay. A part missing from the saved state ends up empty and doesn't
// keep its earlier content.
void FakeMailService::loadState(const QJsonObject& state)
{
    std::lock_guard lock(m_state->mutex);
    m_state->notifications = state_json::objects(state.value(QStringLiteral("notifications")));
    // Emptied first, as the loop only appends; otherwise loading would add the saved replies to
    // those already there.
    m_state->quickReplies.clear();
    for (const QJsonObject& reply : state_json::objects(state.value(QStringLiteral("quickReplies"))))
        m_state->quickReplies.append({ reply.value(QStringLiteral("obsId")).toString(),
            reply.value(QStringLiteral("body")).toString() });
    m_state->muted.clear();
    // An entry that isn't text is kept as an empty one, so the count stays that of the saved
    // array.
    for (const QJsonValue& what : state.value(QStringLiteral("muted")).toArray())
        m_state->muted.append(what.toString());
}

} // namespace wexa::fake
