#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace wexa {

// One email, opened from a notification. Read strictly; its attachment list
// must be present (empty when there are none), and an attachment that does not
// read is left out rather than failing the email.
struct WexaEmail {
    struct EmailAttachment {
        QString name; // the file name; filing the attachment names it by this
        std::optional<QString> contentType;

        static std::optional<EmailAttachment> fromJson(const QJsonValue& json);

        friend bool operator==(const EmailAttachment&, const EmailAttachment&) = default;
    };

    QString from;
    QString subject;
    QString date; // as the service gives it
    QString body;
    QString messageId;
    QList<EmailAttachment> attachments;

    static std::optional<WexaEmail> fromJson(const QJsonValue& json);

    friend bool operator==(const WexaEmail&, const WexaEmail&) = default;
};

} // namespace wexa
