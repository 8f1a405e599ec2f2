#pragma once

#include <QLoggingCategory>

namespace wexa {

// The application's own lines ("wexa.app"). Its debug lines are off unless
// asked for (QT_LOGGING_RULES="wexa.app.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcApp)

// Turns off the libraries' informational lines a user has no use for: the
// web engine's graphics set-up ("qt.webenginecontext") and its uncategorised
// "Sandboxing disabled by user." ("default"). QT_LOGGING_RULES still turns
// them on (for example "qt.webenginecontext.info=true").
void quietLibraryLogs();

} // namespace wexa
