#pragma once

#include <QString>

namespace wexa {

// Text limits counted in user-perceived characters (grapheme clusters), so a
// cut never splits an accent from its letter or an emoji sequence.
class Graphemes {
public:
    // The first `limit` characters of text (all of it when shorter).
    static QString prefix(const QString& text, qsizetype limit);
    // Whether text holds more than `limit` characters.
    static bool exceeds(const QString& text, qsizetype limit);
};

} // namespace wexa
