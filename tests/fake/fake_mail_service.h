#pragma once

#include "fake_server.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace wexa::fake {

// The mail endpoints, in memory: "/api/notifications" (read, and the actions
// read, clear, dismiss (a notification by its id, or those about an email by
// the email's id), confirm-done and confirm-not-yet), "/api/message/<id>",
// "/api/act-on-email", "/api/mute" and "/api/quick-reply". What the client
// changes is kept: read and dismissed notifications, cleared ones, muted
// senders, quick replies.
class FakeMailService {
public:
    // One attachment of an email, as filing it needs.
    struct Attachment {
        QString name;
        QString contentType;
        QByteArray bytes;
        QString from; // of the email it belongs to
        QString subject;
        QString date;
    };
    struct QuickReply {
        QString obsId;
        QString body;
    };

    explicit FakeMailService(FakeServer& server);

    // A notification as the service sends it; "status" defaults to "unread"
    // and "createdAt" to now.
    void addNotification(QJsonObject notification);
    // An email under its id; attachments carry their bytes.
    void addEmail(const QString& obsId, const QString& from, const QString& subject, const QString& body,
        QList<Attachment> attachments = {});
    void seedDemo();

    QJsonArray notifications() const;
    std::optional<Attachment> attachment(const QString& obsId, const QString& name) const;
    QList<QuickReply> quickReplies() const;
    QStringList muted() const;

    // What the client can change here, for the stand-in's state file, and
    // back: loading replaces it.
    QJsonObject saveState() const;
    void loadState(const QJsonObject& state);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace wexa::fake
