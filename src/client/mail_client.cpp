/*
 * Fetches notifications and emails and sends the user's answers to them. The notification methods
 * share one path, where a GET lists and a POST carries an "action" that names the change. Request
 * failures are passed on, but replies that do not decode are treated by use: an empty result for
 * notifications, a failure for message(), and default values for actOnEmail() and mute().
 */
#include "client/mail_client.h"

#include "client/json_decode.h"
#include "client/lossy.h"
#include "client/off_thread.h"

namespace wexa {

namespace {

const QString kNotificationsPath = QStringLiteral("/api/notifications");

// The common start of the notification bodies; dismiss() and answerConfirm() add their ids to the
// returned object.
QJsonObject notificationAction(const QString& action) { return { { QStringLiteral("action"), action } }; }

} // namespace

MailClient::Outcome<MailClient::Notifications> MailClient::notifications(
    std::shared_ptr<ServiceTransport::Canceller> canceller)
{
    // The canceller is moved into the request, so it must not be used here afterwards.
    const auto reply = co_await m_transport.getList(kNotificationsPath, {}, std::move(canceller));
    if (!reply)
        co_return fail(reply.error());
    auto decoding = offThread([body = reply->body] {
        const auto items = decodeEnvelope<Lossy<WexaNotification>>(body, "notifications");
        const auto unread = decodeEnvelope<int>(body, "unread");
        // Both members must read: an "unread" that is missing or 2.5 drops the notifications too,
        // so a list is never paired with a made-up count.
        if (!items || !unread)
            return Notifications {};
        return Notifications { items->values, *unread };
    });
    co_return co_await std::move(decoding);
}

MailClient::Outcome<void> MailClient::markAllRead()
{
    co_return withoutBody(
        co_await m_transport.send("POST", kNotificationsPath, notificationAction(QStringLiteral("read"))));
}

MailClient::Outcome<void> MailClient::clearAllNotifications()
{
    co_return withoutBody(
        co_await m_transport.send("POST", kNotificationsPath, notificationAction(QStringLiteral("clear"))));
}

MailClient::Outcome<void> MailClient::dismiss(QString id)
{
    QJsonObject body = notificationAction(QStringLiteral("dismiss"));
    body.insert(QStringLiteral("id"), id);
    co_return withoutBody(co_await m_transport.send("POST", kNotificationsPath, body));
}

MailClient::Outcome<void> MailClient::answerConfirm(QString id, QString taskId, bool done)
{
    // The yes or no travels in the action name itself, not as a Boolean member.
    QJsonObject body
        = notificationAction(done ? QStringLiteral("confirm-done") : QStringLiteral("confirm-not-yet"));
    body.insert(QStringLiteral("id"), id);
    body.insert(QStringLiteral("taskId"), taskId);
    co_return withoutBody(co_await m_transport.send("POST", kNotificationsPath, body));
}

MailClient::Outcome<WexaEmail> MailClient::message(QString obsId)
{
    // Shared by two exits: an id that cannot form a path, and a reply that does not decode.
    const Failure unreadable = Failure::server(QStringLiteral("Couldn't open that email."));
    const ServicePath path(QStringLiteral("/api/message"), obsId);
    // Tested before the request, so an unusable id fails without anything being sent.
    if (!path.usable())
        co_return fail(unreadable);
    const auto reply = co_await m_transport.get(path);
    if (!reply)
        co_return fail(reply.error());
    std::optional<WexaEmail> email = decodeJson<WexaEmail>(reply->body);
    if (!email)
        co_return fail(unreadable);
    co_return std::move(*email);
}

MailClient::Outcome<QString> MailClient::actOnEmail(QString obsId, QString prompt)
{
    const QJsonObject body { { QStringLiteral("obsId"), obsId }, { QStringLiteral("prompt"), prompt } };
    const auto reply = co_await m_transport.send("POST", QStringLiteral("/api/act-on-email"), body);
    if (!reply)
        co_return fail(reply.error());
    // The reply is {"answer": optional text}; anything else is read as no answer.
    const std::optional<QJsonValue> json = parseJsonBody(reply->body);
    std::optional<QString> answer;
    if (json) {
        StrictObject reader(*json);
        reader.optional("answer", answer);
        if (!reader.ok())
            answer.reset();
    }
    // The default stands in only for an absent answer. {"answer": 5} gives "Done.", while
    // {"answer": ""} is a text and comes back empty.
    co_return answer.value_or(QStringLiteral("Done."));
}

MailClient::Outcome<MailClient::Muted> MailClient::mute(QString from, std::optional<QString> subject)
{
    QJsonObject body { { QStringLiteral("from"), from } };
    // An empty phrase counts as none, so the key is left out and the mute covers the sender.
    if (subject && !subject->isEmpty())
        body.insert(QStringLiteral("subject"), *subject);
    const auto reply = co_await m_transport.send("POST", QStringLiteral("/api/mute"), body);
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
        // Members are read in turn, so "muted" may already be filled when "cleared" fails.
        // {"muted": "news", "cleared": "3"} therefore needs both resets, and the caller gets the
        // sender and 0.
        if (!reader.ok()) {
            muted.reset();
            cleared.reset();
        }
    }
    co_return Muted { muted.value_or(from), cleared.value_or(0) };
}

MailClient::Outcome<void> MailClient::quickReply(QString obsId, QString body)
{
    const QJsonObject payload { { QStringLiteral("obsId"), obsId }, { QStringLiteral("body"), body } };
    co_return withoutBody(co_await m_transport.send("POST", QStringLiteral("/api/quick-reply"), payload));
}

} // namespace wexa
