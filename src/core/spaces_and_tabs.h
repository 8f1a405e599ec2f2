#pragma once

#include <QString>

namespace wexa {

// The text without the spaces (U+0020) and tabs at both ends. Line breaks and
// every other white space, a no-break space included, stay: QString::trimmed
// is the trim that takes all of them.
QString trimSpacesAndTabs(const QString& text);

} // namespace wexa
