// Where the pointer stands in a window's pixels, from the position the
// compositor tells in its units.
#pragma once

#include <algorithm>
#include <cmath>

// The pixel, of a window `extent` pixels across at `scale` pixels a unit, that a
// pointer `units` from its edge stands on.
inline int PointerPixel(double units, double scale, int extent)
{
    // The wire rounds a position to the nearest 256th of a unit, so at a fractional
    // scale a pixel's first column comes a hair short and would fall on the one before.
    const double pixel = std::floor((units + 1.0 / 512) * scale);
    return std::clamp(int(pixel), 0, std::max(extent - 1, 0));
}
