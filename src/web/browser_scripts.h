#pragma once

#include <QString>

namespace wexa {

// The scripts the hidden browser runs in a page. Each is the body of a
// function whose return value is the result; BrowserScripts::wrapped turns
// one into a script that reports its value or its own exception as JSON.
class BrowserScripts {
public:
    // Removes script, style, noscript, svg and iframe elements, then gives
    // the body's rendered text with runs of three or more newlines made two,
    // trimmed.
    static QString pageText();
    // The page's form elements in document order as a JSON text of
    // [tag, type, label, name] entries; hidden and disabled ones left out.
    static QString fields();
    static QString title();

    // {"value": text} or {"error": message}. A value that is not text is
    // given as its String() form; null and undefined as empty text.
    static QString wrapped(const QString& body);
};

} // namespace wexa
