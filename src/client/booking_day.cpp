/*
 * Decodes a booking day in one pass: the reader notes failures while the fields are read, and they
 * are judged once at the end.
 */
#include "client/booking_day.h"

#include "client/lossy.h"

namespace wexa {

std::optional<BookingDay> BookingDay::fromJson(const QJsonValue& json)
{
    BookingDay day;
    Lossy<BookingSlot> slots;
    StrictObject reader(json);
    reader.required("date", day.date);
    reader.required("weekday", day.weekday);
    reader.required("dayNum", day.dayNum);
    reader.required("month", day.month);
    reader.required("slots", slots);
    if (!reader.ok())
        return std::nullopt;
    // The wrapper holds just the slots that decoded.
    day.slots = std::move(slots.values);
    return day;
}

} // namespace wexa
