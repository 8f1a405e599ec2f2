#pragma once

#include <QString>

#include <array>

namespace wexa {

// The settings' sections, in the order of their list.
enum class SettingsPage { general, context, senders, signature, thisComputer };

inline constexpr std::array<SettingsPage, 5> kSettingsPages { SettingsPage::general, SettingsPage::context,
    SettingsPage::senders, SettingsPage::signature, SettingsPage::thisComputer };

// The title in the list and the header, and the line under the header.
QString settingsPageTitle(SettingsPage page);
QString settingsPageSubtitle(SettingsPage page);

} // namespace wexa
