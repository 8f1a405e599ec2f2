#pragma once

#include <QString>

namespace wexa {

// The two trims the mail views use: QString::trimmed also removes line
// breaks, which some checks must keep.
class TextTrim {
public:
    static QString spacesAndTabs(const QString& text);
    static QString spacesTabsAndLineBreaks(const QString& text);
    // Removes every character of set from both ends.
    static QString characters(const QString& text, const QString& set);
    // User-perceived characters (grapheme clusters), not UTF-16 units.
    static qsizetype characterCount(const QString& text);
};

} // namespace wexa
