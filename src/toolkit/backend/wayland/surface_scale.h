// The arithmetic of a Wayland window's scale: how many of its buffer's pixels
// stand in one of the compositor's units, how big the buffer and the viewport
// are, and which pixel a pointer stands on. Plain functions of what the
// compositor told, so that a test can try every scale without a compositor.
#pragma once

#include <algorithm>
#include <cmath>

// wp_fractional_scale_v1 counts scales in 120ths.
constexpr int FractionalUnit = 120;

// What the compositor told of a full-screen window and the outputs it stands on.
struct ScaleFacts {
    int unitsWide = 0;  // the window's size in the compositor's units; 0 until known
    int unitsHigh = 0;
    int outputScale = 1;    // the whole scale the outputs announce (the largest of them)
    int preferred = 0;      // in 120ths, from wp_fractional_scale_v1; 0 until told or when not offered
    bool viewport = false;  // the surface has a wp_viewport
};

// How the surface shows its buffer.
struct SurfaceScale {
    double scale = 1;  // the buffer's pixels a unit
    int bufferWidth = 0;
    int bufferHeight = 0;
    int bufferScale = 1;     // what wl_surface.set_buffer_scale is told
    int viewportWidth = 0;   // the viewport's destination, in units; 0: no destination
    int viewportHeight = 0;  // (the buffer's size over its buffer scale)
    bool operator==(const SurfaceScale&) const = default;
};

// The output's size in the compositor's units, for a window it left the size of
// to us: its current mode over its whole scale.
inline int UnitsOfOutput(int pixels, int outputScale)
{
    return pixels / std::max(outputScale, 1);
}

// A fraction through the viewport where the compositor told one, else the whole
// scale of the outputs with the buffer that many pixels a unit.
inline SurfaceScale ChooseSurfaceScale(const ScaleFacts& facts)
{
    SurfaceScale s;
    if (facts.viewport && facts.preferred > 0) {
        s.scale = double(facts.preferred) / FractionalUnit;
        s.bufferWidth = int(std::lround(facts.unitsWide * s.scale));
        s.bufferHeight = int(std::lround(facts.unitsHigh * s.scale));
        // The viewport covers the window's units, not the buffer's pixels: in
        // pixels the compositor would enlarge the frame by the scale again.
        s.viewportWidth = std::max(facts.unitsWide, 1);
        s.viewportHeight = std::max(facts.unitsHigh, 1);
        return s;
    }
    s.bufferScale = std::max(facts.outputScale, 1);
    s.scale = s.bufferScale;
    s.bufferWidth = facts.unitsWide * s.bufferScale;
    s.bufferHeight = facts.unitsHigh * s.bufferScale;
    return s;
}

// The pixel, of a window `extent` pixels across at `scale` pixels a unit, that a
// pointer `units` from its edge stands on.
inline int PointerPixel(double units, double scale, int extent)
{
    // The wire rounds a position to the nearest 256th of a unit, so at a fractional
    // scale a pixel's first column comes a hair short and would fall on the one before.
    const double pixel = std::floor((units + 1.0 / 512) * scale);
    return std::clamp(int(pixel), 0, std::max(extent - 1, 0));
}
