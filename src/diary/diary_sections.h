#pragma once

class QWidget;

namespace wexa {

struct SectionContext;

// Builds the view of the Diary and Book a meeting sections, given what every section is built with.
QWidget* makeDiarySection(const SectionContext& context);
QWidget* makeBookingSection(const SectionContext& context);

} // namespace wexa
