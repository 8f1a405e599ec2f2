#pragma once

#include "client/draft_attachment.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace wexa {

// A reply the assistant drafted, waiting in the outbox for the user's word.
// Read leniently: only "id" can fail it; every other field takes its default
// when its member is missing, null or of another type. The outbox edits drafts
// in place, so the fields are plain data.
struct WexaDraft {
    QString id;
    QString to;
    QStringList cc;
    QStringList bcc;
    QString subject;
    QString body;
    std::optional<QString> fromLabel;
    QString status = QStringLiteral("draft"); // "draft", "sent", or what the service says
    QString createdAt;
    std::optional<QString> sentAt;
    QList<DraftAttachment> attachments; // empty when any one of them does not read

    static std::optional<WexaDraft> fromJson(const QJsonValue& json);

    // A cc or bcc member: an array of texts as it is, or a text of
    // comma-separated addresses (trimmed of spaces and tabs, empty ones
    // dropped); anything else is no addresses.
    static QStringList addresses(const QJsonValue& member);

    friend bool operator==(const WexaDraft&, const WexaDraft&) = default;
};

} // namespace wexa
