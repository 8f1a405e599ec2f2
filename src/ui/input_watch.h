#pragma once

namespace wexa {

// Notes, for the whole application, whether the user's last press came from
// a pointer (a mouse button, a touch) or from the keyboard. Focus that Qt
// passes along the Tab order because a click hid or disabled the control
// that had it is then not taken for keyboard focus.
class InputWatch {
public:
    // Starts watching (once the application object exists); later calls do nothing.
    static void start();
    static bool lastPressWasPointer();
};

} // namespace wexa
