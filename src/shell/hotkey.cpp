/*
 * Registers one global key by the way the desktop session allows and runs the stored action when
 * it is pressed. registerAction picks the X11 grab, which is settled at once, or the desktop
 * portal, which answers later through bound or unavailable; both report a press to press(). A
 * refusal ends in fallBack, which logs the reason and turns HotkeyRoute to the command.
 */
#include "shell/hotkey.h"

#include "platform/desktop_session.h"
#include "platform/hotkey_route.h"
#include "platform/portal_global_shortcut.h"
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

void Hotkey::registerAction(std::function<void()> action, QString elsewhere)
{
    m_onPress = std::move(action);
    m_elsewhere = std::move(elsewhere);
    // A grab or portal request already in place is kept: the new action and text were stored
    // above, and press() reads the new action. After a fall back both pointers are null, so the
    // next registration tries again.
    if (m_grab || m_portal)
        return;
    switch (DesktopSession::kind()) {
    case DesktopSession::Kind::X11: {
        auto* grab = new X11GlobalHotkey(this);
        if (!grab->grab(XK_h, ControlMask | ShiftMask)) {
            delete grab;
            fallBack(QStringLiteral("another application holds it"));
            return;
        }
        m_grab = grab;
        connect(m_grab, &X11GlobalHotkey::pressed, this, &Hotkey::press);
        HotkeyRoute::instance().useKey(HotkeyRoute::preferredKey());
        return;
    }
    case DesktopSession::Kind::Wayland:
        m_portal = new PortalGlobalShortcut(QDBusConnection::sessionBus(), this);
        connect(m_portal, &PortalGlobalShortcut::activated, this, &Hotkey::press);
        connect(m_portal, &PortalGlobalShortcut::bound, this, [](const QString& trigger) {
            qCInfo(lcHotkey, "the global hot key is %s, bound through the desktop portal",
                qPrintable(trigger.isEmpty() ? HotkeyRoute::preferredKey() : trigger));
            HotkeyRoute::instance().useKey(trigger);
        });
        connect(m_portal, &PortalGlobalShortcut::unavailable, this, [this](const QString& reason) {
            // The signal comes from this very object, so it must outlive the handler; deleteLater
            // waits for the event loop.
            m_portal->deleteLater();
            m_portal = nullptr;
            fallBack(reason);
        });
        m_portal->bind({ QStringLiteral("ask"),
            { { QStringLiteral("description"), QStringLiteral("Ask Wexa") },
                { QStringLiteral("preferred_trigger"), QStringLiteral("CTRL+SHIFT+h") } } });
        return;
    case DesktopSession::Kind::Other:
        fallBack(QStringLiteral("no global keys on %1").arg(QGuiApplication::platformName()));
        return;
    }
}

// m_grab is set only after a successful grab, so the pointer is enough; the portal object exists
// before it is bound and has to be asked.
bool Hotkey::isRegistered() const { return m_grab != nullptr || (m_portal && m_portal->isBound()); }

void Hotkey::press()
{
    if (m_onPress)
        m_onPress();
}

void Hotkey::fallBack(const QString& reason)
{
    const QString orElsewhere = m_elsewhere.isEmpty() ? QString() : QStringLiteral(", or use ") + m_elsewhere;
    qCWarning(lcHotkey,
        "the global hot key %s is not available (%s): bind the command \"%s\" to a key in the desktop's "
        "keyboard settings%s",
        qPrintable(HotkeyRoute::preferredKey()), qPrintable(reason), qPrintable(HotkeyRoute::command()),
        qPrintable(orElsewhere));
    HotkeyRoute::instance().useCommand();
}

} // namespace wexa
