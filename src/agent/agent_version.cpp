/*
 * Settles the version text on the first call and returns that same text from then on.
 */
#include "agent/agent_version.h"

#include <wexa/build_settings.h>

#include <QCoreApplication>

namespace wexa {

QString AgentVersion::text()
{
    // An application version set after the first call goes unnoticed.
    static const QString version = [] {
        QString text = QCoreApplication::applicationVersion();
        if (text.isEmpty())
            text = QString::fromUtf8(build::kVersion);
        return text.isEmpty() ? QStringLiteral("0") : text;
    }();
    return version;
}

} // namespace wexa
