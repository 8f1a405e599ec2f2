/*
 * Gives each settings section its fixed title and its one-line description.
 */
#include "setup/settings_page.h"

namespace wexa {

// The switch has no default, so a compiler that warns about unhandled enum values can point out a
// section added without a title.
QString settingsPageTitle(SettingsPage page)
{
    switch (page) {
    case SettingsPage::general:
        return QStringLiteral("General");
    case SettingsPage::context:
        return QStringLiteral("My context");
    case SettingsPage::senders:
        return QStringLiteral("Allowed & blocked");
    case SettingsPage::signature:
        return QStringLiteral("Signature");
    case SettingsPage::thisComputer:
        return QStringLiteral("This computer");
    }
    // Reached only with a value outside the enum, such as one cast from an integer.
    return {};
}

QString settingsPageSubtitle(SettingsPage page)
{
    switch (page) {
    case SettingsPage::general:
        return QStringLiteral(
            "Your Wexa address, how Wexa addresses you, and the clock and currency it works in.");
    case SettingsPage::context:
        return QStringLiteral("Your own details, so Wexa knows what \u201cmy office\u201d means.");
    case SettingsPage::senders:
        return QStringLiteral("Who always gets through, and who never does.");
    case SettingsPage::signature:
        return QStringLiteral("What Wexa signs off with when it writes on your behalf.");
    case SettingsPage::thisComputer:
        return QStringLiteral("Folders and tools Wexa may reach on this computer.");
    }
    // As with the title, a value outside the enum gives an empty text.
    return {};
}

} // namespace wexa
