#include "setup/settings_row_accessible.h"

#include "setup/settings_sidebar_row.h"

#include <utility>

namespace wexa {

namespace {

QAccessibleInterface* settingsRowFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String(SettingsSidebarRow::staticMetaObject.className()))
        return nullptr;
    auto* row = qobject_cast<SettingsSidebarRow*>(object);
    return row ? new SettingsRowAccessible(row) : nullptr;
}

} // namespace

SettingsRowAccessible::SettingsRowAccessible(SettingsSidebarRow* row)
    : PageTabAccessible(row)
{
}

void SettingsRowAccessible::install()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(&settingsRowFactory);
}

QString SettingsRowAccessible::title() const { return static_cast<SettingsSidebarRow*>(row())->title(); }

bool SettingsRowAccessible::isChosen() const { return row()->isChecked(); }

} // namespace wexa
