#pragma once

#include <QString>

namespace wexa {

// Where the console messages of every page the client shows go: one debug
// line of the "wexa.web" category (off by default), never a warning, with
// line breaks and control characters escaped (LogText), so that a page cannot
// write lines of its own into the client's log.
class PageConsole {
public:
    static void log(const QString& message, int line, const QString& source);
};

} // namespace wexa
