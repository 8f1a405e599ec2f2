#pragma once

namespace wexa::DockRoom {

// The ask dock's launcher floats over the bottom right corner of every
// section but Ask, and would cover the end of what scrolls under it. A
// scrolled list or page keeps this much room under its last line
// (LazyRowList::Column::endRoom, the document page's bottom padding), so
// that its end can scroll clear of the launcher's circle.
inline constexpr int kHeight = 88;

} // namespace wexa::DockRoom
