#pragma once

#include "client/workspace_message.h"

#include <QList>

namespace wexa {

// One open workspace: its Markdown document and the conversation so far,
// oldest first. Read strictly: one message that does not decode fails it.
struct WorkspaceFull {
    QString id;
    QString title;
    QString document;
    QList<WorkspaceMessage> messages;

    static std::optional<WorkspaceFull> fromJson(const QJsonValue& json);

    friend bool operator==(const WorkspaceFull&, const WorkspaceFull&) = default;
};

} // namespace wexa
