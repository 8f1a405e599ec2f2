#pragma once

class QWidget;

namespace wexa {

struct SectionContext;

// Builds the view of the Lists, Filing and Contacts sections, given what every section is built with.
QWidget* makeListsSection(const SectionContext& context);
QWidget* makeFilingSection(const SectionContext& context);
QWidget* makeContactsSection(const SectionContext& context);

} // namespace wexa
