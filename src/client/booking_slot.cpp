/*
 * Decodes a slot by reading its three texts into a local value, which is handed out only if all
 * were read.
 */
#include "client/booking_slot.h"

#include "client/json_decode.h"

namespace wexa {

std::optional<BookingSlot> BookingSlot::fromJson(const QJsonValue& json)
{
    BookingSlot slot;
    StrictObject reader(json);
    reader.required("startISO", slot.startISO);
    reader.required("endISO", slot.endISO);
    reader.required("label", slot.label);
    if (!reader.ok())
        return std::nullopt;
    return slot;
}

} // namespace wexa
