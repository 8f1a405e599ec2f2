#include "mail/readable_date.h"

#include <QDateTime>
#include <QRegularExpression>

namespace wexa {

QString readableDate(const QString& text, const QLocale& locale, const QTimeZone& zone)
{
    // Qt's ISO reading also takes fractions, no zone or no seconds: only the
    // strict internet form is read.
    static const QRegularExpression strict(QRegularExpression::anchoredPattern(
        QStringLiteral("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})")));
    if (!strict.match(text).hasMatch())
        return text;
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid())
        return text;
    return locale.toString(moment.toTimeZone(zone), QStringLiteral("dddd d MMMM, HH:mm"));
}

} // namespace wexa
