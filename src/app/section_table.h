#pragma once

#include "ui/surface.h"

class QWidget;

namespace wexa {

struct SectionContext;

// The only place that knows every section: which library builds each one.
class SectionTable {
public:
    using Maker = QWidget* (*)(const SectionContext& context);

    // The view of a section, built with the context.
    static QWidget* make(Surface surface, const SectionContext& context);
    // The maker of a section; null only for a section missing from the table.
    static Maker maker(Surface surface);
};

} // namespace wexa
