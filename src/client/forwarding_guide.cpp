/*
 * Decodes a forwarding guide into a value that starts with its defaults, so a field the reader
 * leaves alone stays empty, unset or false.
 */
#include "client/forwarding_guide.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<ForwardingGuide> ForwardingGuide::fromJson(const QJsonValue& json)
{
    ForwardingGuide value;
    LenientObject reader(json);
    reader.field("provider", value.provider);
    reader.field("steps", value.steps);
    reader.field("settingsUrl", value.settingsUrl);
    reader.field("selfConfirms", value.selfConfirms);
    if (!reader.ok())
        return std::nullopt;
    return value;
}

} // namespace wexa
