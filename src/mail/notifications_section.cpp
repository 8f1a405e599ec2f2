#include "mail/notifications_section.h"

#include "ui/section_placeholder.h"
#include "ui/surface.h"

namespace wexa {

QWidget* makeNotificationsSection(const SectionContext&) { return new SectionPlaceholder(surfaceTitle(Surface::notifications)); }

} // namespace wexa
