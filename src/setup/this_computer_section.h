#pragma once

class QWidget;

namespace wexa {

struct SectionContext;

// The body of the settings' "This computer" section: the machine agent's own
// panel, with its pairing, folders and tools.
QWidget* makeThisComputerSection(const SectionContext& context, QWidget* parent);

} // namespace wexa
