#include "workspaces/workspaces_section.h"

#include "ui/section_placeholder.h"
#include "ui/surface.h"

namespace wexa {

QWidget* makeWorkspacesSection(const SectionContext&)
{
    return new SectionPlaceholder(surfaceTitle(Surface::workspaces));
}

} // namespace wexa
