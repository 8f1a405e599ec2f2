#pragma once

#include <optional>

namespace wexa {

// Whether the desktop composites windows, so that what a window leaves
// transparent shows what is behind it. A Wayland compositor always does. On
// X11 a compositing manager owns the _NET_WM_CM_S<screen> selection while it
// runs; without one (a bare X server, i3 without picom) transparent pixels
// show black.
class DesktopCompositor {
public:
    // Asked afresh each time: a compositing manager may start or stop.
    static bool running();
    // Tests choose; nothing gives the detected answer back.
    static void setRunningForTests(std::optional<bool> running);
};

} // namespace wexa
