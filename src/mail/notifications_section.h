#pragma once

class QWidget;

namespace wexa {

struct SectionContext;

// Builds the view of the Notifications section, given what every section is built with.
QWidget* makeNotificationsSection(const SectionContext& context);

} // namespace wexa
