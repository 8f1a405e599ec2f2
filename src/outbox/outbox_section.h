#pragma once

class QWidget;

namespace wexa {

struct SectionContext;

// Builds the view of the Outbox section, given what every section is built with.
QWidget* makeOutboxSection(const SectionContext& context);

} // namespace wexa
