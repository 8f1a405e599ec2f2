#pragma once

namespace wexa::DockRoom {

// The ask dock's launcher floats over the bottom right corner of every
// section but Ask, and would cover what lies there. A scrolled list or page
// keeps this much room under its last line (LazyRowList and ScrollPage do
// by default, the document page with its bottom padding), so that its end
// can scroll clear of the launcher's circle.
inline constexpr int kHeight = 88;
// A row along the bottom edge that reaches the right side (a composer) keeps
// this much room at its right end.
inline constexpr int kWidth = 88;

} // namespace wexa::DockRoom
