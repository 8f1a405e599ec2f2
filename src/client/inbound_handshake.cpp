/*
 * Turns the reply about the test mail into a record; an empty object reads as not found, a
 * non-object as nothing.
 */
#include "client/inbound_handshake.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<InboundHandshake> InboundHandshake::fromJson(const QJsonValue& json)
{
    InboundHandshake value;
    LenientObject reader(json);
    reader.field("found", value.found);
    reader.field("email", value.email);
    if (!reader.ok())
        return std::nullopt;
    return value;
}

} // namespace wexa
