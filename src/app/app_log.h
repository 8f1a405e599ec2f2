#pragma once

#include <QLoggingCategory>

namespace wexa {

// The application's own lines ("wexa.app"). Its debug lines are off unless
// asked for (QT_LOGGING_RULES="wexa.app.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcApp)

} // namespace wexa
