#include "app/app_log.h"

namespace wexa {

Q_LOGGING_CATEGORY(lcApp, "wexa.app", QtInfoMsg)

void quietLibraryLogs()
{
    // Rules from QT_LOGGING_RULES or QT_LOGGING_CONF come after these and win.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\n"
                                                    "default.info=false"));
}

} // namespace wexa
