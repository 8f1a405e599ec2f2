/*
 * Builds a new view on each call and keeps no pointer to it.
 */
#include "outbox/outbox_section.h"

#include "outbox/outbox_view.h"

namespace wexa {

QWidget* makeOutboxSection(const SectionContext& context) { return new OutboxView(context); }

} // namespace wexa
