#include "platform/hotkey_route.h"

namespace wexa {

HotkeyRoute& HotkeyRoute::instance()
{
    static HotkeyRoute route;
    return route;
}

void HotkeyRoute::useKey(const QString& key)
{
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
