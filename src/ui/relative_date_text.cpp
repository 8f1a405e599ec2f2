/*
 * Turns the age of a timestamp into its largest whole unit, or a date once it is too old.
 */
#include "ui/relative_date_text.h"

#include "ui/internet_timestamp.h"

#include <QLocale>

namespace wexa {

QString relativeDateText(const QString& timestamp)
{
    return relativeDateText(timestamp, QDateTime::currentDateTimeUtc());
}

QString relativeDateText(const QString& timestamp, const QDateTime& now)
{
    const std::optional<QDateTime> moment = internetTimestamp(timestamp);
    if (!moment)
        return {};

    // Negative when the timestamp is ahead of now, which also reads "just now".
    const qint64 seconds = moment->secsTo(now);
    if (seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 3'600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    // Division drops the remainder: 5,400 seconds is "1h ago".
    if (seconds < 86'400)
        return QString::number(seconds / 3'600) + QStringLiteral("h ago");
    if (seconds < 2'592'000)
        return QString::number(seconds / 86'400) + QStringLiteral("d ago");
    // From 2,592,000 seconds (30 days) on, the date is that of the user's own time zone.
    return QLocale().toString(moment->toLocalTime(), QStringLiteral("d MMM yyyy"));
}

} // namespace wexa
