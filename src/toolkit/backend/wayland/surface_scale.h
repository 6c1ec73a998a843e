// The arithmetic of a Wayland window's scale: how many of its buffer's pixels
// stand in one of the compositor's units, how big the buffer and the viewport
// are, and which pixel of the screen a pointer stands on. Plain functions of
// what the compositor told, so that a test can try every scale without one.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

// wp_fractional_scale_v1 counts scales in 120ths.
constexpr int FractionalUnit = 120;

// What the compositor told of a full-screen window and the outputs it stands on.
struct ScaleFacts {
    int unitsWide = 0;  // the window's size in the compositor's units; 0 until known
    int unitsHigh = 0;
    int modeWide = 0;  // the current mode of the output it stands on, in real pixels; 0 until known
    int modeHigh = 0;
    int outputScale = 1;    // the whole scale the outputs announce (the largest of them)
    int preferred = 0;      // in 120ths, from wp_fractional_scale_v1; 0 until told or when not offered
    bool viewport = false;  // the surface has a wp_viewport (wp_viewporter is offered)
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

// Whether the output's real pixels are not its whole scale's: a fractional
// scale, which a compositor without wp_fractional_scale_v1 announces as the
// next whole one. The mode must have the window's shape: one that does not
// (told before the output was turned) is no measure of the window.
inline bool FractionOfMode(const ScaleFacts& facts)
{
    if (facts.modeWide <= 0 || facts.modeHigh <= 0 || facts.unitsWide <= 0 || facts.unitsHigh <= 0)
        return false;
    const int whole = std::max(facts.outputScale, 1);
    if (facts.modeWide == facts.unitsWide * whole && facts.modeHigh == facts.unitsHigh * whole) return false;
    // Within a pixel of the shape, as a scale that rounds the output's units leaves it.
    const long across = long(facts.modeHigh) * facts.unitsWide - long(facts.modeWide) * facts.unitsHigh;
    return std::abs(across) <= std::max(facts.unitsWide, facts.unitsHigh);
}

// A window that fills the screen is drawn at its output's real pixels:
// - at a fractional scale, a buffer of the output's mode mapped by the viewport
//   onto the window's units, whether the compositor told the fraction or
//   only the next whole scale (sway and mutter without wp_fractional_scale_v1);
// - at a fraction told before the output's mode is known, the units at that
//   fraction, mapped the same way;
// - at a whole scale, or without wp_viewporter, the buffer that many pixels a
//   unit (at a fraction the next whole scale, which the compositor shrinks).
inline SurfaceScale ChooseSurfaceScale(const ScaleFacts& facts)
{
    SurfaceScale s;
    const bool fraction = facts.preferred > 0 && facts.preferred % FractionalUnit != 0;
    if (facts.viewport && (FractionOfMode(facts) || fraction)) {
        if (FractionOfMode(facts)) {
            s.bufferWidth = facts.modeWide;
            s.bufferHeight = facts.modeHigh;
            s.scale = double(facts.modeWide) / facts.unitsWide;
        } else {
            s.scale = double(facts.preferred) / FractionalUnit;
            s.bufferWidth = int(std::lround(facts.unitsWide * s.scale));
            s.bufferHeight = int(std::lround(facts.unitsHigh * s.scale));
        }
        // The viewport covers the window's units, not the buffer's pixels: in
        // pixels the compositor would enlarge the frame by the scale again.
        s.viewportWidth = std::max(facts.unitsWide, 1);
        s.viewportHeight = std::max(facts.unitsHigh, 1);
        return s;
    }
    s.bufferScale =
        facts.preferred > 0 && !fraction ? facts.preferred / FractionalUnit : std::max(facts.outputScale, 1);
    s.scale = s.bufferScale;
    s.bufferWidth = facts.unitsWide * s.bufferScale;
    s.bufferHeight = facts.unitsHigh * s.bufferScale;
    return s;
}

// The pixel of a screen `extent` units across that a pointer `units` from its
// edge stands on: the game's screen is in the compositor's units at every scale.
// A real pixel's first column lies at or past the start of the unit it shows,
// and the wire's rounding to 256ths never takes it back over that start.
inline int PointerPixel(double units, int extent)
{
    return std::clamp(int(std::floor(units)), 0, std::max(extent - 1, 0));
}
