/*
 * Decodes the owner's booking settings. Plain fields are read one by one over their defaults,
 * while the working week is built separately because its entries depend on their position.
 */
#include "client/booking_config.h"

#include "client/json_decode.h"

#include <QJsonArray>

namespace wexa {

namespace {

// All or nothing: one entry that is not an object empties the whole week. Skipping it would move
// later days to the wrong index, so [{...}, 5, {...}] gives no days, not two.
QList<BookingConfig::DayHours> workingWeek(const QJsonValue& json)
{
    if (!json.isArray())
        return {};
    const QJsonArray array = json.toArray();
    QList<BookingConfig::DayHours> week;
    week.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return {};
        BookingConfig::DayHours hours;
        // The size before appending is the entry's position, so the third entry gets index 2.
        hours.index = int(week.size());
        LenientObject reader(element);
        reader.field("on", hours.on);
        reader.field("start", hours.start);
        reader.field("end", hours.end);
        week.append(hours);
    }
    return week;
}

} // namespace

std::optional<BookingConfig> BookingConfig::fromJson(const QJsonValue& json)
{
    // Only a value that is not an object is rejected; past this point a config is always returned.
    if (!json.isObject())
        return std::nullopt;
    BookingConfig config;
    LenientObject reader(json);
    reader.field("enabled", config.enabled);
    reader.field("slug", config.slug);
    reader.field("title", config.title);
    reader.field("blurb", config.blurb);
    reader.field("durationMins", config.durationMins);
    reader.field("bufferMins", config.bufferMins);
    reader.field("minNoticeHours", config.minNoticeHours);
    reader.field("maxPerDay", config.maxPerDay);
    reader.field("horizonDays", config.horizonDays);
    // A missing "days" key reads as undefined, which is not an array, and so gives an empty week.
    config.days = workingWeek(json.toObject().value(QLatin1String("days")));
    reader.field("breakOn", config.breakOn);
    reader.field("breakStart", config.breakStart);
    reader.field("breakEnd", config.breakEnd);
    reader.field("location", config.location);
    reader.field("locationDetail", config.locationDetail);
    return config;
}

} // namespace wexa
