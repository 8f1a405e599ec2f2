/*
 * Parses the text to a moment and formats it in the reader's zone, so the weekday can differ from
 * the one written.
 */
#include "mail/readable_date.h"

#include "ui/internet_timestamp.h"

namespace wexa {

QString readableDate(const QString& text, const QLocale& locale, const QTimeZone& zone)
{
    const std::optional<QDateTime> moment = internetTimestamp(text);
    if (!moment)
        return text;
    return locale.toString(moment->toTimeZone(zone), QStringLiteral("dddd d MMMM, HH:mm"));
}

} // namespace wexa
