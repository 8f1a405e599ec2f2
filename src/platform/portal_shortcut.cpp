/*
 * Converts shortcuts to and from their D-Bus form, so that QtDBus can carry them once
 * registerType() has run.
 */
#include "platform/portal_shortcut.h"

#include <QDBusMetaType>

namespace wexa {

void PortalShortcut::registerType()
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

QList<PortalShortcut> PortalShortcut::listFrom(const QVariant& value)
{
    // QtDBus leaves nested structures undecoded as a QDBusArgument; a value already holding the
    // typed list takes the other way out.
    if (value.canConvert<QDBusArgument>()) {
        QList<PortalShortcut> shortcuts;
        value.value<QDBusArgument>() >> shortcuts;
        return shortcuts;
    }
    return value.value<QList<PortalShortcut>>();
}

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    // Fields are written in the order operator>> reads them.
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace wexa
