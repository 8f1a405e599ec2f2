#pragma once

class QScrollArea;

namespace wexa::DockRoom {

// The ask dock's launcher floats over the bottom right corner of every
// section but Ask, and would cover the end of what scrolls under it. A
// scrolled list or page keeps this much room under its last line, so that
// its end can scroll clear of the launcher's circle.
inline constexpr int kHeight = 88;

// Gives the page of a scroll area (its widget) that room under its content.
void keepUnder(QScrollArea& area);

} // namespace wexa::DockRoom
