#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace wexa {

// A service timestamp read strictly: an internet date-time with whole seconds
// and a zone, in ASCII digits ("2025-03-04T09:15:00Z", "…+02:00"). Fractions,
// a missing zone or seconds, a date alone, other scripts' digits, anything
// around it and impossible dates give nothing.
std::optional<QDateTime> internetTimestamp(const QString& text);

} // namespace wexa
