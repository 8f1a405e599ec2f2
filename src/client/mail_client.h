#pragma once

#include "client/service_client.h"
#include "client/wexa_email.h"
#include "client/wexa_notification.h"

#include <optional>

namespace wexa {

// Notifications and the email behind them.
class MailClient : public ServiceClient {
public:
    using ServiceClient::ServiceClient;

    struct Notifications {
        QList<WexaNotification> items; // in the service's order
        int unread = 0;
    };
    struct Muted {
        QString muted; // who or what is now muted
        int cleared = 0; // waiting items cleared with it
    };

    // An unreadable reply gives no notifications and 0 unread; a notification
    // that does not read is left out.
    // A canceller ends the request early (offline).
    Outcome<Notifications> notifications(std::shared_ptr<ServiceTransport::Canceller> canceller = {});
    Outcome<void> markAllRead();
    Outcome<void> clearAllNotifications();
    Outcome<void> dismiss(QString id);
    // Tells the assistant whether the task the notification asked about is done.
    Outcome<void> answerConfirm(QString id, QString taskId, bool done);
    // An unreadable email, or an id that can be no path segment, is a server
    // failure "Couldn't open that email.".
    Outcome<WexaEmail> message(QString obsId);
    // The assistant's answer, "Done." when it gave none.
    Outcome<QString> actOnEmail(QString obsId, QString prompt);
    // Mutes a sender, or only its mail whose subject holds the phrase.
    Outcome<Muted> mute(QString from, std::optional<QString> subject);
    Outcome<void> quickReply(QString obsId, QString body);
};

} // namespace wexa
