/*
 * Decodes one intent from JSON, all or nothing.
 */
#include "agent/intent.h"

#include "client/json_decode.h"
#include "client/text_map.h"

namespace wexa {

std::optional<Intent> Intent::fromJson(const QJsonValue& json)
{
    Intent intent;
    TextMap args;
    StrictObject r(json);
    r.required("id", intent.id);
    r.required("verb", intent.verb);
    r.required("args", args);
    r.required("summary", intent.summary);
    // One check covers the four reads above, so a half-filled intent is never returned.
    if (!r.ok())
        return std::nullopt;
    intent.args = std::move(args.values);
    return intent;
}

} // namespace wexa
