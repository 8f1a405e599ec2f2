#include "setup/settings_section.h"

#include "ui/section_placeholder.h"
#include "ui/surface.h"

namespace wexa {

QWidget* makeSettingsSection(const SectionContext&)
{
    return new SectionPlaceholder(surfaceTitle(Surface::settings));
}

} // namespace wexa
