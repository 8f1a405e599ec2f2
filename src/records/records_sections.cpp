#include "records/records_sections.h"

#include "ui/section_placeholder.h"
#include "ui/surface.h"

namespace wexa {

QWidget* makeListsSection(const SectionContext&) { return new SectionPlaceholder(surfaceTitle(Surface::lists)); }

QWidget* makeFilingSection(const SectionContext&) { return new SectionPlaceholder(surfaceTitle(Surface::filing)); }

QWidget* makeContactsSection(const SectionContext&) { return new SectionPlaceholder(surfaceTitle(Surface::contacts)); }

} // namespace wexa
