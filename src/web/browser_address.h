#pragma once

#include <QUrl>

#include <optional>

namespace wexa {

// What the hidden browser accepts as a web address.
class BrowserAddress {
public:
    // Spaces and tabs trimmed from both ends, "https://" put in front of text
    // without "://", then only a web address (see isWebAddress).
    static std::optional<QUrl> normalise(const QString& typed);
};

} // namespace wexa
