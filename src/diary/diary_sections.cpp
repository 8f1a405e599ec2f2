#include "diary/diary_sections.h"

#include "ui/section_placeholder.h"
#include "ui/surface.h"

namespace wexa {

QWidget* makeDiarySection(const SectionContext&)
{
    return new SectionPlaceholder(surfaceTitle(Surface::diary));
}

QWidget* makeBookingSection(const SectionContext&)
{
    return new SectionPlaceholder(surfaceTitle(Surface::booking));
}

} // namespace wexa
