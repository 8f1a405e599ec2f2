#pragma once

namespace wexa {

// Whether this application may capture the screen. An X11 desktop asks no
// permission, so the desktop's answer is always yes; tests install their own.
class ScreenPermission {
public:
    virtual ~ScreenPermission() = default;
    // Asks nothing of the user.
    virtual bool preflight() const = 0;
    // Asks the desktop to grant the permission.
    virtual void request() = 0;

    static ScreenPermission& instance();
    // Replaces the application's permission (tests); nullptr restores the desktop's.
    static void setInstance(ScreenPermission* permission);
};

} // namespace wexa
