#pragma once

#include <QString>

namespace wexa {

// One span of a text replaced: the characters from start, length of them,
// give way to text. Positions count the editor's document characters.
struct TextSplice {
    int start = 0;
    int length = 0;
    QString text;

    friend bool operator==(const TextSplice&, const TextSplice&) = default;
};

} // namespace wexa
