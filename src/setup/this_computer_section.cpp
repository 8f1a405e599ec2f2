/*
 * Builds the section as a SetupWindow on the context's machine, session and opener, told to grow
 * with its content.
 */
#include "setup/this_computer_section.h"

#include "setup/setup_window.h"
#include "ui/section_context.h"

namespace wexa {

QWidget* makeThisComputerSection(const SectionContext& context, QWidget* parent)
{
    auto* panel = new SetupWindow(context.machine, context.session, context.opener, parent);
    panel->setGrowsWithContent(true);
    return panel;
}

} // namespace wexa
