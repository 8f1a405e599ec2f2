#pragma once

#include <QLoggingCategory>

namespace wexa {
// Diagnostic lines of the service client; they never carry secrets.
Q_DECLARE_LOGGING_CATEGORY(lcClient)
} // namespace wexa
