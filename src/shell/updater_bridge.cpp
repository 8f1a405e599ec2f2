#include "shell/updater_bridge.h"

#include <wexa/build_settings.h>

namespace wexa {

QString UpdaterBridge::version()
{
    const QString built = QString::fromUtf8(build::kVersion);
    return built.isEmpty() ? QStringLiteral("0") : built;
}

QString UpdaterBridge::checkForUpdates() const
{
    return QStringLiteral("This is Wexa %1. Updates arrive through your system's package manager.")
        .arg(version());
}

} // namespace wexa
