#pragma once

class QWidget;

namespace wexa {

struct SectionContext;

// Builds the Ask section's view, and the dock that asks over every other
// section, following what the main window shows.
QWidget* makeAskSection(const SectionContext& context);
QWidget* makeAskDock(const SectionContext& context, QWidget* parent);

} // namespace wexa
