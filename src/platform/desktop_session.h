#pragma once

#include <optional>

namespace wexa {

// Which kind of desktop session the client runs in: the one place that tells
// X11 from Wayland for the hot key and screen capture.
class DesktopSession {
public:
    enum class Kind {
        // An X server that this client's grabs and screen reads reach.
        X11,
        // A Wayland compositor, whether the client talks to it directly or
        // through XWayland: global keys and the screen go through the desktop
        // portals.
        Wayland,
        // Anything else (the offscreen platform of the tests): no global key,
        // the screen as Qt reads it.
        Other,
    };

    // From the Qt platform and WAYLAND_DISPLAY, unless tests chose one.
    static Kind kind();
    // Tests choose the kind; nothing gives the detected one back.
    static void setKindForTests(std::optional<Kind> kind);
};

} // namespace wexa
