#pragma once

#include "ui/page_tab_accessible.h"

namespace wexa {

class SidebarRow;

// A section's row in the main window's sidebar, told to a screen reader as a
// page tab: the section's title, selected while the section is shown.
class SidebarRowAccessible : public PageTabAccessible {
public:
    explicit SidebarRowAccessible(SidebarRow* row);

    // Makes every sidebar row answer with this interface; calling it again
    // does nothing.
    static void install();

protected:
    QString title() const override;
    bool isChosen() const override;
};

} // namespace wexa
