#pragma once

#include <QString>

namespace wexa {

// Outside text in a log line: kept on that one line, so that whoever wrote
// it cannot add lines of their own to the log.
class LogText {
public:
    // The text on one line: line breaks, controls and bidi controls written
    // as escapes ("\n", "\u202e"), a backslash doubled.
    static QString escaped(const QString& text);
};

} // namespace wexa
