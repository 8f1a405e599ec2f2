#include "ui/internet_timestamp.h"

#include <QRegularExpression>

namespace wexa {

std::optional<QDateTime> internetTimestamp(const QString& text)
{
    // Qt's ISO parser also takes dates alone, missing zones and fractions; \d
    // would take digits of other scripts once Unicode properties are on.
    static const QRegularExpression strict(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[+-][0-9]{2}:[0-9]{2})")));
    if (!strict.match(text).hasMatch())
        return std::nullopt;
    QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

} // namespace wexa
