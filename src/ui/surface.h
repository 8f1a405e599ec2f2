#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace wexa {

// The main window's sections, in sidebar order.
enum class Surface {
    ask,
    notifications,
    workspaces,
    diary,
    booking,
    lists,
    outbox,
    filing,
    contacts,
    settings
};

QList<Surface> allSurfaces();
// The case name ("booking").
QString rawValue(Surface surface);
// The exact case name, or nothing.
std::optional<Surface> surfaceFromRawValue(const QString& text);
// The sidebar label, the section's heading and the Viewing's surface ("Book a meeting").
QString surfaceTitle(Surface surface);
// The name of its icon in resources/icons.
QString surfaceIcon(Surface surface);

} // namespace wexa
