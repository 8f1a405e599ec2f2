/*
 * Decodes the public booking page over a set of defaults. The days take a detour through a lossy
 * list, so one bad day does not cost the others.
 */
#include "client/availability.h"

#include "client/lossy.h"

namespace wexa {

std::optional<Availability> Availability::fromJson(const QJsonValue& json)
{
    Availability page;
    Lossy<BookingDay> days;
    LenientObject reader(json);
    reader.field("days", days);
    reader.field("timezone", page.timezone);
    reader.field("googleConnected", page.googleConnected);
    reader.field("enabled", page.enabled);
    reader.field("title", page.title);
    reader.field("blurb", page.blurb);
    reader.field("durationMins", page.durationMins);
    reader.field("location", page.location);
    reader.field("locationDetail", page.locationDetail);
    reader.field("message", page.message);
    if (!reader.ok())
        return std::nullopt;
    // The page's own list stays empty until the reader has accepted the JSON.
    page.days = std::move(days.values);
    return page;
}

} // namespace wexa
