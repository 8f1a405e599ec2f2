#pragma once

#include <QObject>

#include <functional>

namespace wexa {

class X11GlobalHotkey;

// The one global hot key, Ctrl+Shift+H. The action runs on the main thread
// from the event loop after each press; a later registration replaces it.
class Hotkey : public QObject {
    Q_OBJECT

public:
    explicit Hotkey(QObject* parent = nullptr);
    ~Hotkey() override;

    // Grabs the key; where it cannot (Wayland, or another application holds
    // it) one log line says so and the rest of the client works as usual.
    void registerAction(std::function<void()> action);
    bool isRegistered() const;

private:
    X11GlobalHotkey* m_grab = nullptr;
    std::function<void()> m_onPress;
};

} // namespace wexa
