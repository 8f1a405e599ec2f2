/*
 * Decodes the answer starting from a refusal without a reason, so an unread "ok" never counts as
 * acceptance.
 */
#include "client/expect_from.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<ExpectFrom> ExpectFrom::fromJson(const QJsonValue& json)
{
    ExpectFrom value;
    LenientObject reader(json);
    reader.field("ok", value.ok);
    reader.field("reason", value.reason);
    if (!reader.ok())
        return std::nullopt;
    return value;
}

} // namespace wexa
