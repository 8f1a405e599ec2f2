#pragma once

namespace wexa {

// The share of the room's width the conversation takes beside the document.
struct SplitRule {
    static constexpr double kStart = 0.46;
    static constexpr double kLeast = 0.25;
    static constexpr double kMost = 0.72;

    // The split while the divider is dragged: it follows the pointer, so the
    // split at the drag's start plus the translation over the width, kept
    // within kLeast..kMost. A width of nothing leaves the split as it was.
    static double dragged(double atStart, double translation, double width);
};

} // namespace wexa
