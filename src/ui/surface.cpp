/*
 * Keeps the strings of each section in one table and answers the lookups from it: by position when
 * the section is known, by a scan when only its raw value is.
 */
#include "ui/surface.h"

namespace wexa {

namespace {

struct SurfaceInfo {
    Surface surface;
    const char* rawValue;
    const char* title;
    const char* icon;
};

// Rows stand in the enum's order because info() uses the enum's value as an unchecked index:
// Surface::diary is 3 and finds the fourth row. A row out of place would give another section's
// title and icon without an error.
constexpr SurfaceInfo kSurfaces[] = {
    { Surface::ask, "ask", "Ask Wexa", "ask" },
    { Surface::notifications, "notifications", "Notifications", "bell" },
    { Surface::workspaces, "workspaces", "Workspaces", "workspaces" },
    { Surface::diary, "diary", "Diary", "calendar" },
    { Surface::booking, "booking", "Book a meeting", "clock" },
    { Surface::lists, "lists", "Lists", "checklist" },
    { Surface::outbox, "outbox", "Outbox", "paperplane" },
    { Surface::filing, "filing", "Filing Cabinet", "folder" },
    { Surface::contacts, "contacts", "Contacts", "people" },
    { Surface::settings, "settings", "Settings", "gear" },
};

const SurfaceInfo& info(Surface surface) { return kSurfaces[static_cast<int>(surface)]; }

} // namespace

QList<Surface> allSurfaces()
{
    QList<Surface> surfaces;
    for (const SurfaceInfo& entry : kSurfaces)
        surfaces.append(entry.surface);
    return surfaces;
}

QString rawValue(Surface surface) { return QString::fromLatin1(info(surface).rawValue); }

// The match is whole and case-sensitive: "Booking" gives nullopt.
std::optional<Surface> surfaceFromRawValue(const QString& text)
{
    for (const SurfaceInfo& entry : kSurfaces) {
        if (text == QLatin1String(entry.rawValue))
            return entry.surface;
    }
    return std::nullopt;
}

QString surfaceTitle(Surface surface) { return QString::fromUtf8(info(surface).title); }

QString surfaceIcon(Surface surface) { return QString::fromLatin1(info(surface).icon); }

} // namespace wexa
