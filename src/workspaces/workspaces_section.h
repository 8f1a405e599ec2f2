#pragma once

class QWidget;

namespace wexa {

struct SectionContext;

// Builds the view of the Workspaces section, given what every section is built with.
QWidget* makeWorkspacesSection(const SectionContext& context);

} // namespace wexa
