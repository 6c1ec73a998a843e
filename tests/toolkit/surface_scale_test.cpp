// A Wayland window's scale at whole and fractional scales: the buffer it is
// drawn in, the viewport that maps it onto the compositor's units, and the
// pixel under a pointer from positions as the wire carries them (rounded to
// the nearest 256th of a unit).
#include <gtest/gtest.h>

#include <cmath>

#include "backend/wayland/surface_scale.h"

namespace {

double OnTheWire(double units)
{
    return std::round(units * 256) / 256;
}

// Scales as wp_fractional_scale_v1 tells them, in 120ths.
constexpr int Scales[] = {120, 150, 160, 180, 210, 240, 360};
constexpr int Extent = 1920;

ScaleFacts Facts(int unitsWide, int unitsHigh, int outputScale, int preferred, bool viewport)
{
    ScaleFacts facts;
    facts.unitsWide = unitsWide;
    facts.unitsHigh = unitsHigh;
    facts.outputScale = outputScale;
    facts.preferred = preferred;
    facts.viewport = viewport;
    return facts;
}

TEST(SurfaceScale, AFractionNeedsBothProtocolsElseTheOutputsWholeScale)
{
    struct Case {
        const char* what;
        ScaleFacts facts;
        SurfaceScale expected;  // scale, buffer, buffer scale, viewport
    } cases[] = {
        {"unscaled", Facts(1920, 1080, 1, 0, false), {1, 1920, 1080, 1, 0, 0}},
        {"whole 2", Facts(1920, 1080, 2, 0, false), {2, 3840, 2160, 2, 0, 0}},
        {"1.5 told", Facts(1280, 720, 2, 180, true), {1.5, 1920, 1080, 1, 1280, 720}},
        {"1.25 at odd units", Facts(1366, 768, 2, 150, true), {1.25, 1708, 960, 1, 1366, 768}},
        {"1 told", Facts(1920, 1080, 1, 120, true), {1, 1920, 1080, 1, 1920, 1080}},
        {"told before a viewport", Facts(1280, 720, 2, 180, false), {2, 2560, 1440, 2, 0, 0}},
        {"a viewport not yet told", Facts(1280, 720, 2, 0, true), {2, 2560, 1440, 2, 0, 0}},
        {"size unknown", Facts(0, 0, 3, 0, false), {3, 0, 0, 3, 0, 0}},
        {"a scale of 0 announced", Facts(800, 600, 0, 0, false), {1, 800, 600, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        const SurfaceScale s = ChooseSurfaceScale(c.facts);
        EXPECT_DOUBLE_EQ(s.scale, c.expected.scale) << c.what;
        EXPECT_EQ(s.bufferWidth, c.expected.bufferWidth) << c.what;
        EXPECT_EQ(s.bufferHeight, c.expected.bufferHeight) << c.what;
        EXPECT_EQ(s.bufferScale, c.expected.bufferScale) << c.what;
        EXPECT_EQ(s.viewportWidth, c.expected.viewportWidth) << c.what;
        EXPECT_EQ(s.viewportHeight, c.expected.viewportHeight) << c.what;
    }
}

TEST(SurfaceScale, TheBufferFillsTheWindowsUnitsExactlyAtEveryScale)
{
    // What the compositor shows: the buffer over its buffer scale, or through
    // the viewport's destination, must cover the window's units, no more, no
    // less; a destination given in pixels would enlarge the frame by the scale.
    for (int preferred : Scales)
        for (int units : {1, 799, 1280, 1366, 1707, 1920}) {
            const SurfaceScale s = ChooseSurfaceScale(Facts(units, units / 2 + 1, 2, preferred, true));
            EXPECT_EQ(s.viewportWidth, units) << preferred << "/120 at " << units;
            EXPECT_EQ(s.viewportHeight, units / 2 + 1) << preferred << "/120 at " << units;
            // The buffer holds the units' pixels at the scale, within a half pixel.
            EXPECT_NEAR(s.bufferWidth, units * s.scale, 0.5) << preferred << "/120 at " << units;
            EXPECT_NEAR(s.bufferHeight, (units / 2 + 1) * s.scale, 0.5) << preferred << "/120 at " << units;
            EXPECT_EQ(s.bufferScale, 1) << "a viewport and a buffer scale would scale twice";
        }
    for (int whole = 1; whole <= 3; ++whole) {
        const SurfaceScale s = ChooseSurfaceScale(Facts(1366, 768, whole, 0, true));
        EXPECT_EQ(s.bufferWidth / s.bufferScale, 1366) << "whole scale " << whole;
        EXPECT_EQ(s.bufferHeight / s.bufferScale, 768) << "whole scale " << whole;
    }
}

TEST(SurfaceScale, AnOutputLeftToUsIsItsModeOverItsScale)
{
    EXPECT_EQ(UnitsOfOutput(3840, 2), 1920);
    EXPECT_EQ(UnitsOfOutput(1366, 1), 1366);
    EXPECT_EQ(UnitsOfOutput(2881, 2), 1440);
    EXPECT_EQ(UnitsOfOutput(800, 0), 800);
}

TEST(SurfaceScale, EveryPixelOfAScaledWindowIsReachedFromItsFirstColumnAndItsMiddle)
{
    for (int preferred : Scales) {
        const double scale = preferred / 120.0;
        for (int pixel = 0; pixel < Extent; ++pixel) {
            // A compositor that moves its pointer by real pixels (kwin nested in
            // X11) puts it at the pixel's first column.
            ASSERT_EQ(PointerPixel(OnTheWire(pixel / scale), scale, Extent), pixel)
                << "first column, scale " << preferred << "/120";
            ASSERT_EQ(PointerPixel(OnTheWire((pixel + 0.5) / scale), scale, Extent), pixel)
                << "middle, scale " << preferred << "/120";
        }
    }
}

TEST(SurfaceScale, APointerOnTheWindowsEdgeOrBeyondItStaysOnTheWindow)
{
    EXPECT_EQ(PointerPixel(-0.5, 1.5, Extent), 0);
    EXPECT_EQ(PointerPixel(Extent / 1.5, 1.5, Extent), Extent - 1);
    EXPECT_EQ(PointerPixel(Extent, 1.5, Extent), Extent - 1);
    EXPECT_EQ(PointerPixel(10, 1.5, 0), 0);
}

}  // namespace
