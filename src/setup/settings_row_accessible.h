#pragma once

#include "ui/page_tab_accessible.h"

namespace wexa {

class SettingsSidebarRow;

// A row of the settings list, told to a screen reader as a page tab: its
// title, chosen while it is checked.
class SettingsRowAccessible : public PageTabAccessible {
public:
    explicit SettingsRowAccessible(SettingsSidebarRow* row);

    // Makes every settings row answer with this interface; calling it again
    // does nothing.
    static void install();

protected:
    QString title() const override;
    bool isChosen() const override;
};

} // namespace wexa
