#pragma once

class QWidget;

namespace wexa {

struct SectionContext;

// Builds the view of the Settings section, given what every section is built with.
QWidget* makeSettingsSection(const SectionContext& context);

} // namespace wexa
