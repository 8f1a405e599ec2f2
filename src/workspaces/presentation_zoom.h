#pragma once

namespace wexa {

// The presentation's zoom: it opens at 1.4 and steps by 0.15 between 0.9
// and 2.4. Each step is the plain floating-point sum, clamped.
struct PresentationZoom {
    static constexpr double kStart = 1.4;
    static constexpr double kStep = 0.15;
    static constexpr double kLeast = 0.9;
    static constexpr double kMost = 2.4;

    static double out(double scale) { return scale - kStep <= kLeast ? kLeast : scale - kStep; }
    static double in(double scale) { return scale + kStep > kMost ? kMost : scale + kStep; }
};

} // namespace wexa
