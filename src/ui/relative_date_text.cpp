#include "ui/relative_date_text.h"

#include <QLocale>
#include <QRegularExpression>

namespace wexa {

QString relativeDateText(const QString& timestamp)
{
    return relativeDateText(timestamp, QDateTime::currentDateTimeUtc());
}

QString relativeDateText(const QString& timestamp, const QDateTime& now)
{
    // Qt's ISO parser also takes dates alone, missing zones and fractions; \d
    // would take digits of other scripts.
    static const QRegularExpression strict(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[+-][0-9]{2}:[0-9]{2})")));
    if (!strict.match(timestamp).hasMatch())
        return {};
    const QDateTime moment = QDateTime::fromString(timestamp, Qt::ISODate);
    if (!moment.isValid())
        return {};

    const qint64 seconds = moment.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 3'600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    if (seconds < 86'400)
        return QString::number(seconds / 3'600) + QStringLiteral("h ago");
    if (seconds < 2'592'000)
        return QString::number(seconds / 86'400) + QStringLiteral("d ago");
    return QLocale().toString(moment.toLocalTime(), QStringLiteral("d MMM yyyy"));
}

} // namespace wexa
