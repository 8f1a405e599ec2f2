/*
 * Builds a SlugCheck through one LenientObject whose ok() is asked once, after the last field, so
 * a failed read gives nullopt and not a half-filled value.
 */
#include "client/slug_check.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<SlugCheck> SlugCheck::fromJson(const QJsonValue& json)
{
    SlugCheck value;
    LenientObject reader(json);
    reader.field("available", value.available);
    reader.field("reason", value.reason);
    reader.field("url", value.url);
    if (!reader.ok())
        return std::nullopt;
    return value;
}

} // namespace wexa
