/*
 * Decodes the verdict on a wanted address, starting from "not available" so that a reply without
 * that field never reads as free.
 */
#include "client/address_check.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<AddressCheck> AddressCheck::fromJson(const QJsonValue& json)
{
    AddressCheck value;
    LenientObject reader(json);
    reader.field("available", value.available);
    reader.field("reason", value.reason);
    reader.field("address", value.address);
    if (!reader.ok())
        return std::nullopt;
    return value;
}

} // namespace wexa
