#pragma once

#include <QString>

namespace wexa {

// The phrase of a subject proposed for muting one kind of a sender's mail:
// the longest piece of the subject (split at - – — | :) that has at least 4
// characters, no digits, and is not just the sender's own name; the whole
// subject when no piece qualifies. Brackets, stops, commas and semicolons are
// trimmed from its ends.
QString subjectStem(const QString& subject, const QString& from);

} // namespace wexa
