#pragma once

#include <QObject>
#include <QString>

namespace wexa {

// Tells the windows that the desktop's answer about the screen changed.
class ScreenPermissionEvents : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void changed();
};

// Whether this application may capture the screen. An X11 desktop asks no
// permission, so the answer there is always yes. On Wayland the desktop's
// screenshot portal decides, asking the person the first time: the answer is
// yes until the portal refuses, and the last refusal says why. Tests install
// their own.
class ScreenPermission {
public:
    // How a capture reaches the screen.
    enum class Route {
        // Qt reads the screen itself (X11).
        Direct,
        // Through the desktop's screenshot portal (Wayland).
        Portal,
        // Wayland with no screenshot portal: Qt reads what it can, which may
        // be only this client's own windows.
        NoPortal,
    };

    virtual ~ScreenPermission() = default;
    // Asks nothing of the user.
    virtual bool preflight() const = 0;
    // Asks the desktop to grant the permission.
    virtual void request() = 0;
    virtual Route route() const { return Route::Direct; }
    // Whether the desktop has given an answer to go by (on Wayland: answered
    // a capture since the client started).
    virtual bool answered() const { return true; }
    // Why the last capture brought nothing, while preflight() is false; a
    // sentence for the screen toggle.
    virtual QString refusal() const { return {}; }
    // Why the last capture brought no picture of the screen although it was
    // allowed (the desktop gave none, or one of a single colour: no look at
    // the screen); empty after one that did, and before any. A sentence for
    // the screen toggle. The next capture tries again.
    virtual QString unseen() const { return {}; }
    // Finds out, asking the person nothing, which way a capture would take
    // where that is not known before the first one (a Wayland desktop without
    // a screenshot portal); changed() follows what it learns.
    virtual void lookForPortal() { }

    static ScreenPermission& instance();
    // Replaces the application's permission (tests); nullptr restores the desktop's.
    static void setInstance(ScreenPermission* permission);
    // changed() follows every answer of the desktop.
    static ScreenPermissionEvents& events();
};

} // namespace wexa
