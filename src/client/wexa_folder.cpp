/*
 * Builds a folder from JSON; an absent parentId stays unset and does not fail the folder, unlike a
 * missing id or name.
 */
#include "client/wexa_folder.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<WexaFolder> WexaFolder::fromJson(const QJsonValue& json)
{
    WexaFolder folder;
    StrictObject reader(json);
    reader.required("id", folder.id);
    reader.required("name", folder.name);
    reader.optional("parentId", folder.parentId);
    if (!reader.ok())
        return std::nullopt;
    return folder;
}

} // namespace wexa
