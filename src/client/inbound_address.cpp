/*
 * Builds the address record from a JSON object; a key that is missing, null or mistyped leaves its
 * default standing, so only a non-object yields nothing.
 */
#include "client/inbound_address.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<InboundAddress> InboundAddress::fromJson(const QJsonValue& json)
{
    InboundAddress value;
    LenientObject reader(json);
    reader.field("address", value.address);
    reader.field("ready", value.ready);
    reader.field("guide", value.guide);
    if (!reader.ok())
        return std::nullopt;
    return value;
}

} // namespace wexa
