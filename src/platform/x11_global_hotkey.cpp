/*
 * Grabs a key on the X root window and picks its presses out of the application's native event
 * stream. grab() resolves the keysym to a keycode, takes each lock variant and installs the
 * filter; release() undoes all of it. A non-zero m_keycode marks a grab that release() has to
 * undo, and the filter ignores events without it.
 */
#include "platform/x11_global_hotkey.h"

#include <QGuiApplication>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <memory>

namespace wexa {

namespace {

struct X11Connection {
    Display* display = nullptr;
    xcb_connection_t* connection = nullptr;
};

X11Connection x11()
{
    // Null without an application object or on a platform other than X11.
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!native)
        return {};
    return { native->display(), native->connection() };
}

// The lock modifiers a user may have on while pressing the combination.
constexpr unsigned kLockVariants[] = { 0, LockMask, Mod2Mask, LockMask | Mod2Mask };
// Modifiers that make a different combination; the lock modifiers do not.
constexpr unsigned kSignificant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

xcb_window_t rootWindow(Display* display) { return xcb_window_t(DefaultRootWindow(display)); }

} // namespace

X11GlobalHotkey::X11GlobalHotkey(QObject* parent)
    : QObject(parent)
{
}

X11GlobalHotkey::~X11GlobalHotkey() { release(); }

bool X11GlobalHotkey::grab(unsigned keysym, unsigned modifiers)
{
    release();
    const X11Connection x = x11();
    if (!x.display || !x.connection)
        return false;
    const KeyCode keycode = XKeysymToKeycode(x.display, keysym);
    // 0 means that no key of the current keyboard produces the keysym.
    if (keycode == 0)
        return false;

    bool refused = false;
    for (unsigned locks : kLockVariants) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(x.connection, 1, rootWindow(x.display),
            uint16_t(modifiers | locks), keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Waits for the server's answer to this one request. The error is malloc'ed by xcb, hence
        // free.
        std::unique_ptr<xcb_generic_error_t, decltype(&free)> error(
            xcb_request_check(x.connection, cookie), &free);
        refused = refused || error != nullptr;
    }
    // Set even after a refusal: release() returns early on keycode 0 and would leave the variants
    // that did succeed grabbed.
    m_keycode = keycode;
    m_modifiers = modifiers;
    if (refused) {
        release();
        return false;
    }
    qGuiApp->installNativeEventFilter(this);
    return true;
}

void X11GlobalHotkey::release()
{
    if (m_keycode == 0)
        return;
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
    const X11Connection x = x11();
    if (x.connection) {
        for (unsigned locks : kLockVariants)
            xcb_ungrab_key(
                x.connection, xcb_keycode_t(m_keycode), rootWindow(x.display), uint16_t(m_modifiers | locks));
        // Ungrab requests are only buffered; without the flush the combination could stay taken.
        xcb_flush(x.connection);
    }
    m_keycode = 0;
}

bool X11GlobalHotkey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_keycode == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // Lock bits are masked out: Ctrl with NumLock arrives as 0x14, and 0x14 & 0x4d leaves 0x04,
    // which is ControlMask.
    if (press->detail != m_keycode || (press->state & kSignificant) != m_modifiers)
        return false;
    // The action runs from the event loop, never inside X event handling.
    QTimer::singleShot(0, this, &X11GlobalHotkey::pressed);
    return true;
}

} // namespace wexa
