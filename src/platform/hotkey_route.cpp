/*
 * Holds the process-wide answer to how the hot key arrives, and emits changed() only when a call
 * really alters it.
 */
#include "platform/hotkey_route.h"

namespace wexa {

HotkeyRoute& HotkeyRoute::instance()
{
    static HotkeyRoute route;
    return route;
}

QString HotkeyRoute::inSentence() const
{
    if (m_way == Way::Key)
        return m_key;
    return QStringLiteral("the key you bind to \u201c%1\u201d").arg(command());
}

void HotkeyRoute::useKey(const QString& key)
{
    // An empty name stands for the preferred key, so useKey("") on a fresh route emits nothing.
    const QString named = key.isEmpty() ? preferredKey() : key;
    if (m_way == Way::Key && m_key == named)
        return;
    m_way = Way::Key;
    m_key = named;
    Q_EMIT changed();
}

void HotkeyRoute::useCommand()
{
    if (m_way == Way::Command)
        return;
    m_way = Way::Command;
    Q_EMIT changed();
}

} // namespace wexa
