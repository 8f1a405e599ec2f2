/*
 * Finds the function that builds a section by scanning a fixed table for its surface, then calls
 * it with the context. Both entry points share that lookup, so a row added here serves both.
 */
#include "app/section_table.h"

#include "ask/ask_section.h"
#include "diary/diary_sections.h"
#include "mail/notifications_section.h"
#include "outbox/outbox_section.h"
#include "records/records_sections.h"
#include "setup/settings_section.h"
#include "workspaces/workspaces_section.h"

#include <array>
#include <utility>

namespace wexa {

namespace {

// The size has to match the rows: one too large leaves a last pair with a null maker, one too
// small does not compile.
constexpr std::array<std::pair<Surface, SectionTable::Maker>, 10> kSections { {
    { Surface::ask, makeAskSection },
    { Surface::notifications, makeNotificationsSection },
    { Surface::workspaces, makeWorkspacesSection },
    { Surface::diary, makeDiarySection },
    { Surface::booking, makeBookingSection },
    { Surface::lists, makeListsSection },
    { Surface::outbox, makeOutboxSection },
    { Surface::filing, makeFilingSection },
    { Surface::contacts, makeContactsSection },
    { Surface::settings, makeSettingsSection },
} };

} // namespace

SectionTable::Maker SectionTable::maker(Surface surface)
{
    for (const auto& [listed, maker] : kSections) {
        if (listed == surface)
            return maker;
    }
    return nullptr;
}

QWidget* SectionTable::make(Surface surface, const SectionContext& context)
{
    const Maker build = maker(surface);
    // A surface without a row gives a null widget instead of a call through null.
    return build ? build(context) : nullptr;
}

} // namespace wexa
