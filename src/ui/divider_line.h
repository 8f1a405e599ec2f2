#pragma once

class QWidget;

namespace wexa {

// A line one pixel high across its parent, in the theme's border colour,
// between the parts of a view.
QWidget* dividerLine(QWidget* parent);

} // namespace wexa
