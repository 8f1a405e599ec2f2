/*
 * Holds the permission object the application consults, the desktop's own unless another is
 * installed, and the one shared event source.
 */
#include "platform/screen_permission.h"

#include "platform/desktop_screen_permission.h"

namespace wexa {

namespace {
// Not owned: whoever installs it keeps it alive until it is replaced.
ScreenPermission* installedPermission = nullptr;
} // namespace

ScreenPermission& ScreenPermission::instance()
{
    return installedPermission ? *installedPermission : DesktopScreenPermission::desktop();
}

void ScreenPermission::setInstance(ScreenPermission* permission) { installedPermission = permission; }

ScreenPermissionEvents& ScreenPermission::events()
{
    static ScreenPermissionEvents events;
    return events;
}

} // namespace wexa
