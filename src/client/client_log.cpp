#include "client/client_log.h"

namespace wexa {
Q_LOGGING_CATEGORY(lcClient, "wexa.client")
} // namespace wexa
