#pragma once

#include <QString>

namespace wexa {

// The trims and the length the mail views use beside core's
// trimSpacesAndTabs: QString::trimmed would also take no-break spaces, which
// these rules keep.
class TextTrim {
public:
    static QString spacesTabsAndLineBreaks(const QString& text);
    // Removes every character of set from both ends.
    static QString characters(const QString& text, const QString& set);
    // User-perceived characters (grapheme clusters), not UTF-16 units.
    static qsizetype characterCount(const QString& text);
};

} // namespace wexa
