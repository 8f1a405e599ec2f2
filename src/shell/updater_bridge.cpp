#include "shell/updater_bridge.h"

#include <wexa/build_settings.h>

#include <QMessageBox>

namespace wexa {

QString UpdaterBridge::version()
{
    const QString built = QString::fromUtf8(build::kVersion);
    return built.isEmpty() ? QStringLiteral("0") : built;
}

void UpdaterBridge::checkForUpdates(QWidget* parent) const
{
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Check for updates"),
        QStringLiteral("This is Wexa %1. Updates arrive through your system's package manager.")
            .arg(version()),
        QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace wexa
