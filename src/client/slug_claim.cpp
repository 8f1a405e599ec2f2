/*
 * Fills a SlugClaim field by field through one LenientObject and returns it only if ok() still
 * holds after the fourth read.
 */
#include "client/slug_claim.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<SlugClaim> SlugClaim::fromJson(const QJsonValue& json)
{
    SlugClaim value;
    LenientObject reader(json);
    reader.field("ok", value.ok);
    reader.field("slug", value.slug);
    reader.field("url", value.url);
    reader.field("reason", value.reason);
    if (!reader.ok())
        return std::nullopt;
    return value;
}

} // namespace wexa
