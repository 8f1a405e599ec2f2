#include "web/page_console.h"

#include "core/log_text.h"

#include <QLoggingCategory>

namespace wexa {

namespace {

Q_LOGGING_CATEGORY(lcPage, "wexa.web", QtInfoMsg)

} // namespace

void PageConsole::log(const QString& message, int line, const QString& source)
{
    qCDebug(lcPage, "page console: %s:%d: %s", qPrintable(LogText::escaped(source)), line,
        qPrintable(LogText::escaped(message)));
}

} // namespace wexa
