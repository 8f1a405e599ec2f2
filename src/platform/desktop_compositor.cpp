/*
 * Tells whether windows are composited: a value set by tests wins, any session other than X11
 * counts as composited, and on X11 the owner of a selection decides.
 */
#include "platform/desktop_compositor.h"

#include "platform/desktop_session.h"

#include <QByteArray>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace wexa {

namespace {

std::optional<bool> chosen;

// Whether the X server's compositing manager selection for the default
// screen has an owner.
bool x11SelectionOwned()
{
    // Null when Qt does not run on its X11 platform; the answer is then no.
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!native || !native->display() || !native->connection())
        return false;
    xcb_connection_t* connection = native->connection();
    // The name carries the screen's number: for screen 0 it is _NET_WM_CM_S0.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(native->display()));
    // xcb replies are allocated with malloc, hence free as the deleter. Interning creates a
    // missing atom, so having one proves nothing about a manager; only the owner below does.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr),
        &free);
    if (!atom)
        return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &free);
    return owner && owner->owner != XCB_NONE;
}

} // namespace

bool DesktopCompositor::running()
{
    if (chosen)
        return *chosen;
    // Under XWayland too the Wayland compositor draws every window.
    if (DesktopSession::kind() != DesktopSession::Kind::X11)
        return true;
    return x11SelectionOwned();
}

void DesktopCompositor::setRunningForTests(std::optional<bool> running) { chosen = running; }

} // namespace wexa
