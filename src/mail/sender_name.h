#pragma once

#include <QString>

namespace wexa {

// How a raw sender text ("Ada Lovelace" <ada@example.com>) is shown.
class SenderName {
public:
    // The text without its angle-bracketed parts and double quotes, trimmed of
    // spaces and tabs; the raw text itself when nothing is left.
    static QString display(const QString& from);
    // The first character of the display name, upper-cased (a character whose
    // capital is two letters gives both); empty for an empty name.
    static QString initial(const QString& displayName);
};

} // namespace wexa
