#pragma once

#include <QString>

namespace wexa {

// The rules for a page's text as the hidden browser reads it.
class PageText {
public:
    // How much of a page's text a read gives back, in user-perceived characters.
    static constexpr qsizetype kLimit = 12000;

    // Whether the text asks the visitor to prove they are human.
    static bool looksLikeHumanCheck(const QString& text);
    // The first kLimit user-perceived characters.
    static QString shortened(const QString& text);
};

} // namespace wexa
