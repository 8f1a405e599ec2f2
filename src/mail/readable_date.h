#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace wexa {

// An email's date for reading: an internet timestamp with whole seconds and a
// zone ("2025-03-04T09:15:00Z") as "Tuesday 4 March, 09:15" in the locale and
// time zone given (the user's by default); any other text unchanged.
QString readableDate(const QString& text, const QLocale& locale = QLocale(),
    const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace wexa
