/*
 * Decodes the outcome of a claim, starting from a refusal so that a reply without "ok" never
 * counts as success.
 */
#include "client/address_claim.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<AddressClaim> AddressClaim::fromJson(const QJsonValue& json)
{
    AddressClaim value;
    LenientObject reader(json);
    reader.field("ok", value.ok);
    reader.field("address", value.address);
    reader.field("reason", value.reason);
    if (!reader.ok())
        return std::nullopt;
    return value;
}

} // namespace wexa
