#include "shell/sidebar_row_accessible.h"

#include "shell/sidebar_row.h"

#include <utility>

namespace wexa {

namespace {

QAccessibleInterface* sidebarRowFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String(SidebarRow::staticMetaObject.className()))
        return nullptr;
    auto* row = qobject_cast<SidebarRow*>(object);
    return row ? new SidebarRowAccessible(row) : nullptr;
}

} // namespace

SidebarRowAccessible::SidebarRowAccessible(SidebarRow* row)
    : PageTabAccessible(row)
{
}

void SidebarRowAccessible::install()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(&sidebarRowFactory);
}

QString SidebarRowAccessible::title() const { return surfaceTitle(static_cast<SidebarRow*>(row())->item()); }

bool SidebarRowAccessible::isChosen() const { return static_cast<SidebarRow*>(row())->isSelected(); }

} // namespace wexa
