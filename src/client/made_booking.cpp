/*
 * Reads a booking from a JSON object field by field, so one bad member does not cost the others.
 */
#include "client/made_booking.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<MadeBooking> MadeBooking::fromJson(const QJsonValue& json)
{
    MadeBooking value;
    LenientObject reader(json);
    reader.field("when", value.when);
    reader.field("meetLink", value.meetLink);
    reader.field("contactCreated", value.contactCreated);
    // A list decodes whole: ["a", 1] leaves prep empty.
    reader.field("prep", value.prep);
    if (!reader.ok())
        return std::nullopt;
    return value;
}

} // namespace wexa
