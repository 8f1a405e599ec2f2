#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// One notification the service raised about the user's mail. Read strictly:
// a required field that is missing or null, or any field of the wrong type,
// fails the record.
struct WexaNotification {
    QString id;
    QString title;
    std::optional<QString> detail;
    std::optional<QString> from;
    std::optional<QString> subject;
    std::optional<QString> group;
    std::optional<bool> reply; // true: answering the email is expected
    std::optional<bool> bill;
    std::optional<bool> calendar;
    std::optional<QString> sourceObsId; // the email behind it
    std::optional<QString> confirmTask; // a task the notification asks about
    std::optional<bool> fromWexa;
    QString status; // "unread", "read", "dismissed", ...
    QString createdAt; // as the service wrote it

    static std::optional<WexaNotification> fromJson(const QJsonValue& json);

    friend bool operator==(const WexaNotification&, const WexaNotification&) = default;
};

} // namespace wexa
