/*
 * Builds an open workspace from JSON, all or nothing; every member is required, so a workspace
 * without messages must still carry an empty list.
 */
#include "client/workspace_full.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<WorkspaceFull> WorkspaceFull::fromJson(const QJsonValue& json)
{
    WorkspaceFull workspace;
    StrictObject reader(json);
    reader.required("id", workspace.id);
    reader.required("title", workspace.title);
    reader.required("document", workspace.document);
    reader.required("messages", workspace.messages);
    if (!reader.ok())
        return std::nullopt;
    return workspace;
}

} // namespace wexa
