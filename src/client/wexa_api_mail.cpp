// WexaAPI: notifications and the email behind them.

#include "client/wexa_api.h"

#include "client/json_decode.h"
#include "client/lossy.h"

#include <QUrl>

namespace wexa {

namespace {

// GET reads the notifications; each change is a POST to this same path, told apart by the "action"
// word in its body.
const QString kNotificationsPath = QStringLiteral("/api/notifications");

// Gives the body that the actions on all notifications send as it is, and to which dismiss() and
// answerConfirm() add their ids.
QJsonObject notificationAction(const QString& action) { return { { QStringLiteral("action"), action } }; }

// A service identifier as one path segment: a "/" in it cannot reach another
// path. "." and ".." cannot be one: addresses drop or climb them, however
// escaped, so they have no segment.
std::optional<QString> pathSegment(const QString& id)
{
    if (id == QLatin1String(".") || id == QLatin1String(".."))
        return std::nullopt;
    // "a/b" becomes "a%2Fb". Dots are left unescaped by this encoding, which is why the two dot
    // names are turned away first. The encoded bytes are plain ASCII, so reading them as Latin-1
    // loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

// The caller may keep a share of the canceller to stop the read while it is under way.
WexaAPI::Outcome<WexaAPI::Notifications> WexaAPI::notifications(
    std::shared_ptr<DirectRequest::Canceller> canceller)
{
    const QPointer<Session> session = m_session;
    const auto reply = co_await get(session, kNotificationsPath, {}, canceller);
    if (!reply)
        co_return fail(reply.error());
    const auto items = decodeEnvelope<Lossy<WexaNotification>>(reply->body, "notifications");
    const auto unread = decodeEnvelope<int>(reply->body, "unread");
    // The list and the count are kept as a pair: if "notifications" decodes but "unread" doesn't,
    // the default Notifications is returned as a success. The count is the service's own number
    // and isn't worked out from the list.
    if (!items || !unread)
        co_return Notifications {};
    co_return Notifications { items->values, *unread };
}

WexaAPI::Outcome<void> WexaAPI::markAllRead()
{
    const QPointer<Session> session = m_session;
    const auto reply
        = co_await send(session, kNotificationsPath, notificationAction(QStringLiteral("read")), "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

// Differs from markAllRead() only in the action word. Neither sends an id, so nothing narrows them
// to one notification.
WexaAPI::Outcome<void> WexaAPI::clearAllNotifications()
{
    const QPointer<Session> session = m_session;
    const auto reply
        = co_await send(session, kNotificationsPath, notificationAction(QStringLiteral("clear")), "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

WexaAPI::Outcome<void> WexaAPI::dismiss(QString id)
{
    const QPointer<Session> session = m_session;
    QJsonObject body = notificationAction(QStringLiteral("dismiss"));
    body.insert(QStringLiteral("id"), id);
    const auto reply = co_await send(session, kNotificationsPath, body, "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

// Both answers carry the notification's id and the task's id; done only picks the action word.
WexaAPI::Outcome<void> WexaAPI::answerConfirm(QString id, QString taskId, bool done)
{
    const QPointer<Session> session = m_session;
    QJsonObject body
        = notificationAction(done ? QStringLiteral("confirm-done") : QStringLiteral("confirm-not-yet"));
    body.insert(QStringLiteral("id"), id);
    body.insert(QStringLiteral("taskId"), taskId);
    const auto reply = co_await send(session, kNotificationsPath, body, "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

WexaAPI::Outcome<WexaEmail> WexaAPI::message(QString obsId)
{
    const QPointer<Session> session = m_session;
    // Shared by the two ways this can fail without a service error: an id that can't be a path
    // segment, for which no request is sent, and a reply that isn't an email.
    const Failure unreadable = Failure::server(QStringLiteral("Couldn't open that email."));
    const std::optional<QString> segment = pathSegment(obsId);
    if (!segment)
        co_return fail(unreadable);
    const auto reply = co_await get(session, QStringLiteral("/api/message/") + *segment, {});
    if (!reply)
        co_return fail(reply.error());
    std::optional<WexaEmail> email = decodeJson<WexaEmail>(reply->body);
    if (!email)
        co_return fail(unreadable);
    co_return std::move(*email);
}

// The id travels in the JSON body here, so unlike in message() it needs no escaping as a path
// segment.
WexaAPI::Outcome<QString> WexaAPI::actOnEmail(QString obsId, QString prompt)
{
    const QPointer<Session> session = m_session;
    const QJsonObject body { { QStringLiteral("obsId"), obsId }, { QStringLiteral("prompt"), prompt } };
    const auto reply = co_await send(session, QStringLiteral("/api/act-on-email"), body, "POST");
    if (!reply)
        co_return fail(reply.error());
    // The reply is {"answer": optional text}; anything else is read as no answer.
    const std::optional<QJsonValue> json = parseJsonBody(reply->body);
    std::optional<QString> answer;
    if (json) {
        StrictObject reader(*json);
        reader.optional("answer", answer);
        // Cleared explicitly, so the result doesn't depend on what the reader stored before it
        // found the reply malformed.
        if (!reader.ok())
            answer.reset();
    }
    // Stands in when there is no answer, when the answer isn't text and when the body isn't JSON.
    // An answer that is present but empty is returned as empty text, since value_or replaces only
    // a missing value.
    co_return answer.value_or(QStringLiteral("Done."));
}

WexaAPI::Outcome<WexaAPI::Muted> WexaAPI::mute(QString from, std::optional<QString> subject)
{
    const QPointer<Session> session = m_session;
    QJsonObject body { { QStringLiteral("from"), from } };
    // An empty subject counts as no subject, so the request then names the sender alone.
    if (subject && !subject->isEmpty())
        body.insert(QStringLiteral("subject"), *subject);
    const auto reply = co_await send(session, QStringLiteral("/api/mute"), body, "POST");
    if (!reply)
        co_return fail(reply.error());
    // {"muted": optional text, "cleared": optional integer}, read as a whole:
    // one member of the wrong type sets both aside.
    std::optional<QString> muted;
    std::optional<int> cleared;
    if (const std::optional<QJsonValue> json = parseJsonBody(reply->body)) {
        StrictObject reader(*json);
        reader.optional("muted", muted);
        reader.optional("cleared", cleared);
        if (!reader.ok()) {
            muted.reset();
            cleared.reset();
        }
    }
    // {"cleared": 3} gives the sender as passed in and 3. {"muted": "News", "cleared": "3"} gives
    // the sender and 0, because the text "3" is no integer and sets the good "muted" aside too.
    co_return Muted { muted.value_or(from), cleared.value_or(0) };
}

WexaAPI::Outcome<void> WexaAPI::quickReply(QString obsId, QString body)
{
    const QPointer<Session> session = m_session;
    const QJsonObject payload { { QStringLiteral("obsId"), obsId }, { QStringLiteral("body"), body } };
    const auto reply = co_await send(session, QStringLiteral("/api/quick-reply"), payload, "POST");
    if (!reply)
        co_return fail(reply.error());
    co_return {};
}

} // namespace wexa
