#pragma once

#include <QString>

namespace wexa {

// Outside text in a log line: kept on that one line, so that whoever wrote
// it cannot add lines of their own to the log.
class LogText {
public:
    // The text on one line: line breaks, controls, format characters (bidi
    // controls, zero-width and tag characters) and lone surrogates written as
    // escapes ("\n", "\u202e", "\ud800", "\U000e0041"), a backslash doubled,
    // so that two different texts never give the same line.
    static QString escaped(const QString& text);
};

} // namespace wexa
