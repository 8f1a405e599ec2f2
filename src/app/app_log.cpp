#include "app/app_log.h"

namespace wexa {

Q_LOGGING_CATEGORY(lcApp, "wexa.app", QtInfoMsg)

} // namespace wexa
