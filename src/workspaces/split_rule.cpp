/*
 * Adds movement as a share of the width: from 0.46, 100 pixels of 1000 give 0.56, and 400 stop at
 * 0.72.
 */
#include "workspaces/split_rule.h"

#include <algorithm>

namespace wexa {

double SplitRule::dragged(double atStart, double translation, double width)
{
    // Avoids dividing by zero; the start is still clamped.
    if (width <= 0)
        return std::clamp(atStart, kLeast, kMost);
    return std::clamp(atStart + translation / width, kLeast, kMost);
}

} // namespace wexa
