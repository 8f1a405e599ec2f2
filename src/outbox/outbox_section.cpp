#include "outbox/outbox_section.h"

#include "ui/section_placeholder.h"
#include "ui/surface.h"

namespace wexa {

QWidget* makeOutboxSection(const SectionContext&) { return new SectionPlaceholder(surfaceTitle(Surface::outbox)); }

} // namespace wexa
