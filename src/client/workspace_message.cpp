/*
 * Builds a conversation message from JSON and derives its identity from its content.
 */
#include "client/workspace_message.h"

#include "client/json_decode.h"

#include <QHash>

namespace wexa {

// Computed on each call from the current members, so two messages with equal role and text share
// an id.
QString WorkspaceMessage::id() const { return role + QLatin1Char('-') + QString::number(qHash(text)); }

std::optional<WorkspaceMessage> WorkspaceMessage::fromJson(const QJsonValue& json)
{
    WorkspaceMessage message;
    StrictObject reader(json);
    reader.required("role", message.role);
    reader.required("text", message.text);
    if (!reader.ok())
        return std::nullopt;
    return message;
}

} // namespace wexa
