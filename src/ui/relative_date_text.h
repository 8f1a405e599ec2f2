#pragma once

#include <QDateTime>
#include <QString>

namespace wexa {

// How long ago a service timestamp was, shortly: "just now", "5m ago", "3h ago",
// "12d ago", and from 30 days on the date ("4 Mar 2025") in the user's locale
// and time zone. The timestamp must be an internet date-time with whole
// seconds and a zone ("2025-03-04T09:15:00Z"); anything else gives "".
QString relativeDateText(const QString& timestamp);
QString relativeDateText(const QString& timestamp, const QDateTime& now);

} // namespace wexa
