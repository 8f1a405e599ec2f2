/*
 * Answers a screen reader's questions from the row itself, so no copy is stored here that could go
 * stale.
 */
#include "setup/settings_row_accessible.h"

#include "setup/settings_sidebar_row.h"

namespace wexa {

SettingsRowAccessible::SettingsRowAccessible(SettingsSidebarRow* row)
    : PageTabAccessible(row)
{
}

void SettingsRowAccessible::install()
{
    PageTabAccessible::install<SettingsSidebarRow, SettingsRowAccessible>();
}

// The cast holds because the constructor takes nothing but a SettingsSidebarRow.
QString SettingsRowAccessible::title() const { return static_cast<SettingsSidebarRow*>(row())->title(); }

bool SettingsRowAccessible::isChosen() const { return row()->isChecked(); }

} // namespace wexa
