#include "shell/hotkey.h"

#include "platform/x11_global_hotkey.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <X11/X.h>
#include <X11/keysym.h>

namespace wexa {

namespace {
Q_LOGGING_CATEGORY(lcHotkey, "wexa.hotkey")
} // namespace

Hotkey::Hotkey(QObject* parent)
    : QObject(parent)
{
}

Hotkey::~Hotkey() = default;

void Hotkey::registerAction(std::function<void()> action)
{
    m_onPress = std::move(action);
    if (m_grab)
        return;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        qCWarning(lcHotkey,
            "the global hot key Ctrl+Shift+H is not available on this desktop (%s); "
            "use the tray icon's \"Ask Wexa\"",
            qPrintable(QGuiApplication::platformName()));
        return;
    }
    auto* grab = new X11GlobalHotkey(this);
    if (!grab->grab(XK_h, ControlMask | ShiftMask)) {
        qCWarning(lcHotkey, "the global hot key Ctrl+Shift+H is not available: another application holds it");
        delete grab;
        return;
    }
    m_grab = grab;
    connect(m_grab, &X11GlobalHotkey::pressed, this, [this] {
        if (m_onPress)
            m_onPress();
    });
}

bool Hotkey::isRegistered() const { return m_grab != nullptr; }

} // namespace wexa
