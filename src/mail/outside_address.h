#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace wexa {

// Addresses that come from mail, made safe to open: a web link only when it
// is a web address (see isWebAddress), a mail address only as "mailto:" built from one plain address
// with nothing after it (no query, no second address).
class OutsideAddress {
public:
    static std::optional<QUrl> web(const QString& text);
    // From a plain address or a sender text with one address in angle brackets.
    static std::optional<QUrl> mail(const QString& from);
};

} // namespace wexa
