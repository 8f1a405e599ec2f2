/*
 * Builds a workspace list entry from JSON; updatedAt alone may be absent, and it then stays unset
 * rather than taking the value of createdAt.
 */
#include "client/workspace_lite.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<WorkspaceLite> WorkspaceLite::fromJson(const QJsonValue& json)
{
    WorkspaceLite workspace;
    StrictObject reader(json);
    reader.required("id", workspace.id);
    reader.required("title", workspace.title);
    reader.required("snippet", workspace.snippet);
    reader.optional("updatedAt", workspace.updatedAt);
    reader.required("createdAt", workspace.createdAt);
    if (!reader.ok())
        return std::nullopt;
    return workspace;
}

} // namespace wexa
