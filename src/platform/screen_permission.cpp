#include "platform/screen_permission.h"

namespace wexa {

namespace {

class DesktopScreenPermission : public ScreenPermission {
public:
    bool preflight() const override { return true; }
    void request() override { }
};

ScreenPermission* installedPermission = nullptr;

} // namespace

ScreenPermission& ScreenPermission::instance()
{
    static DesktopScreenPermission desktop;
    return installedPermission ? *installedPermission : desktop;
}

void ScreenPermission::setInstance(ScreenPermission* permission) { installedPermission = permission; }

} // namespace wexa
