#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>

namespace wexa {

// One key combination grabbed on the X11 root window, so that it reaches this
// application whichever window has the focus. The grab covers the variants
// with NumLock and CapsLock on. Each press emits pressed() from the event
// loop, after the X event has been handled. Not available on Wayland.
class X11GlobalHotkey : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit X11GlobalHotkey(QObject* parent = nullptr);
    ~X11GlobalHotkey() override;

    // keysym: an X keysym (XK_h); modifiers: X modifier masks (ControlMask |
    // ShiftMask). False when there is no X11 display or another application
    // holds the combination.
    bool grab(unsigned keysym, unsigned modifiers);
    void release();
    bool isGrabbed() const { return m_keycode != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void pressed();

private:
    unsigned m_keycode = 0;
    unsigned m_modifiers = 0;
};

} // namespace wexa
