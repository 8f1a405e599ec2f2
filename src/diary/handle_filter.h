#pragma once

#include <QString>

namespace wexa {

// The booking link's handle as it may be typed: lower case (the same in
// every locale), keeping only letters, numbers (each judged by its
// character's first code point: Unicode Alphabetic, or any numeric type)
// and "-". Where dashes stand and the length are the service's business.
QString filterHandle(const QString& typed);

} // namespace wexa
