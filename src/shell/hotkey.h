#pragma once

#include <QObject>

#include <functional>

namespace wexa {

class PortalGlobalShortcut;
class X11GlobalHotkey;

// The one global hot key, Ctrl+Shift+H. The action runs on the main thread
// from the event loop after each press; a later registration replaces it.
// On X11 the key is grabbed; on Wayland it is asked of the desktop's global
// shortcuts portal. Where neither gives the key, one log line names the
// command "wexa --ask", which the desktop's own shortcut settings can bind.
// HotkeyRoute says which of these holds.
class Hotkey : public QObject {
    Q_OBJECT

public:
    explicit Hotkey(QObject* parent = nullptr);
    ~Hotkey() override;

    // elsewhere: where else the ask panel is reached ("the tray icon's …"),
    // for the line that says the key is not available.
    void registerAction(std::function<void()> action, QString elsewhere = {});
    // The key is registered (on Wayland: once the desktop bound it).
    bool isRegistered() const;

private:
    void press();
    void fallBack(const QString& reason);

    X11GlobalHotkey* m_grab = nullptr;
    PortalGlobalShortcut* m_portal = nullptr;
    std::function<void()> m_onPress;
    QString m_elsewhere;
};

} // namespace wexa
