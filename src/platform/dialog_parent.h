#pragma once

class QWidget;

namespace wexa {

// The window a dialog of the application belongs to: the active window,
// else the first one shown, never a popup or a tool window (the tray's
// popover, the ask panel). A tiling desktop floats a dialog above the window
// it belongs to; one that belongs to none it tiles beside the main window,
// halving it.
class DialogParent {
public:
    // Nothing while no such window shows.
    static QWidget* window();
    // Tells the desktop which window dialog belongs to, without making that
    // window its parent widget (which would delete the dialog with it).
    static void give(QWidget* dialog);
};

} // namespace wexa
