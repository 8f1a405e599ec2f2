#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace wexa {

// One message of a workspace's conversation. Read strictly.
struct WorkspaceMessage {
    QString role; // in the service's own role names
    QString text;

    // Its identity in lists: the role and a hash of the text.
    QString id() const;

    static std::optional<WorkspaceMessage> fromJson(const QJsonValue& json);

    friend bool operator==(const WorkspaceMessage&, const WorkspaceMessage&) = default;
};

} // namespace wexa
