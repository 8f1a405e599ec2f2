/*
 * Answers for title and selection straight from the row, so there is no second copy to keep in
 * step.
 */
#include "shell/sidebar_row_accessible.h"

#include "shell/sidebar_row.h"

namespace wexa {

SidebarRowAccessible::SidebarRowAccessible(SidebarRow* row)
    : PageTabAccessible(row)
{
}

void SidebarRowAccessible::install() { PageTabAccessible::install<SidebarRow, SidebarRowAccessible>(); }

// The cast relies on the constructor taking nothing but a SidebarRow.
QString SidebarRowAccessible::title() const { return surfaceTitle(static_cast<SidebarRow*>(row())->item()); }

bool SidebarRowAccessible::isChosen() const { return static_cast<SidebarRow*>(row())->isSelected(); }

} // namespace wexa
