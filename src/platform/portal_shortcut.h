#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace wexa {

// One shortcut as the global shortcuts portal passes it (D-Bus "(sa{sv})"):
// its id and its properties ("description", "preferred_trigger" going in,
// "trigger_description" coming back).
struct PortalShortcut {
    QString id;
    QVariantMap properties;

    // Makes the list type known to QtDBus; safe to call more than once.
    static void registerType();
    // A list read from a D-Bus argument (an "a(sa{sv})" inside a variant map).
    static QList<PortalShortcut> listFrom(const QVariant& value);
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

} // namespace wexa

Q_DECLARE_METATYPE(wexa::PortalShortcut)
