#include "platform/desktop_session.h"

#include <QGuiApplication>

namespace wexa {

namespace {
std::optional<DesktopSession::Kind> chosen;
} // namespace

DesktopSession::Kind DesktopSession::kind()
{
    if (chosen)
        return *chosen;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return Kind::Wayland;
    if (platform != QLatin1String("xcb"))
        return Kind::Other;
    // An X11 client of XWayland sees neither the keys nor the pixels of the
    // Wayland windows around it.
    return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? Kind::X11 : Kind::Wayland;
}

void DesktopSession::setKindForTests(std::optional<Kind> kind) { chosen = kind; }

} // namespace wexa
