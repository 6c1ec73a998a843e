// A Wayland window's scale at whole and fractional scales: the buffer it is
// drawn in, the viewport that maps it onto the compositor's units, and the
// screen's pixel under a pointer from positions as the wire carries them
// (rounded to the nearest 256th of a unit).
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

ScaleFacts Facts(int unitsWide, int unitsHigh, int modeWide, int modeHigh, int outputScale, int preferred,
                 bool viewport)
{
    ScaleFacts facts;
    facts.unitsWide = unitsWide;
    facts.unitsHigh = unitsHigh;
    facts.modeWide = modeWide;
    facts.modeHigh = modeHigh;
    facts.outputScale = outputScale;
    facts.preferred = preferred;
    facts.viewport = viewport;
    return facts;
}

TEST(SurfaceScale, AFullScreenWindowIsDrawnAtItsOutputsRealPixelsWhereAViewportCanMapThem)
{
    struct Case {
        const char* what;
        ScaleFacts facts;
        SurfaceScale expected;  // scale, buffer, buffer scale, viewport
    } cases[] = {
        {"unscaled", Facts(1920, 1080, 1920, 1080, 1, 0, true), {1, 1920, 1080, 1, 0, 0}},
        {"whole 2", Facts(1920, 1080, 3840, 2160, 2, 0, true), {2, 3840, 2160, 2, 0, 0}},
        {"whole 2 told", Facts(1920, 1080, 3840, 2160, 2, 240, true), {2, 3840, 2160, 2, 0, 0}},
        {"1.5 untold, announced as 2",
         Facts(1920, 1080, 2880, 1620, 2, 0, true),
         {1.5, 2880, 1620, 1, 1920, 1080}},
        {"1.5 told", Facts(1280, 720, 1920, 1080, 2, 180, true), {1.5, 1920, 1080, 1, 1280, 720}},
        {"1.25 at odd units",
         Facts(1366, 768, 1708, 960, 2, 0, true),
         {1708 / 1366.0, 1708, 960, 1, 1366, 768}},
        {"1.5 told before the mode", Facts(1280, 720, 0, 0, 2, 180, true), {1.5, 1920, 1080, 1, 1280, 720}},
        {"1.5 without a viewport", Facts(1920, 1080, 2880, 1620, 2, 0, false), {2, 3840, 2160, 2, 0, 0}},
        {"1.5 told without a viewport",
         Facts(1280, 720, 1920, 1080, 2, 180, false),
         {2, 2560, 1440, 2, 0, 0}},
        {"an output on its side", Facts(1080, 1920, 1920, 1080, 1, 0, true), {1, 1080, 1920, 1, 0, 0}},
        {"size unknown", Facts(0, 0, 3840, 2160, 3, 0, true), {3, 0, 0, 3, 0, 0}},
        {"a scale of 0 announced", Facts(800, 600, 0, 0, 0, 0, false), {1, 800, 600, 1, 0, 0}},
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

TEST(SurfaceScale, TheBufferHoldsTheModeAndCoversTheWindowsUnitsExactlyAtEveryScale)
{
    // What the compositor shows, the buffer over its buffer scale or through the
    // viewport's destination, must cover the window's units, no more, no less:
    // a destination given in pixels would enlarge the frame by the scale again.
    const int modes[][2] = {{1920, 1080}, {2880, 1620}, {1366, 768}, {2560, 1600}, {3840, 2160}};
    for (int preferred : Scales)
        for (const auto& mode : modes)
            for (int told : {0, preferred}) {
                const double fraction = double(preferred) / FractionalUnit;
                const int unitsWide = int(std::lround(mode[0] / fraction));
                const int unitsHigh = int(std::lround(mode[1] / fraction));
                const int whole = (preferred + FractionalUnit - 1) / FractionalUnit;
                const SurfaceScale s =
                    ChooseSurfaceScale(Facts(unitsWide, unitsHigh, mode[0], mode[1], whole, told, true));
                const auto at = ::testing::Message() << preferred << "/120 " << (told ? "told" : "untold")
                                                     << " on " << mode[0] << " x " << mode[1];
                EXPECT_EQ(s.bufferWidth, mode[0]) << at;
                EXPECT_EQ(s.bufferHeight, mode[1]) << at;
                if (s.viewportWidth > 0) {
                    EXPECT_EQ(s.viewportWidth, unitsWide) << at;
                    EXPECT_EQ(s.viewportHeight, unitsHigh) << at;
                    EXPECT_EQ(s.bufferScale, 1) << at << ": a viewport and a buffer scale would scale twice";
                } else {
                    EXPECT_EQ(s.bufferWidth, unitsWide * s.bufferScale) << at;
                    EXPECT_EQ(s.bufferHeight, unitsHigh * s.bufferScale) << at;
                }
                EXPECT_NEAR(s.scale * unitsWide, mode[0], 0.5) << at;
            }
}

TEST(SurfaceScale, AnOutputLeftToUsIsItsModeOverItsScale)
{
    EXPECT_EQ(UnitsOfOutput(3840, 2), 1920);
    EXPECT_EQ(UnitsOfOutput(1366, 1), 1366);
    EXPECT_EQ(UnitsOfOutput(2881, 2), 1440);
    EXPECT_EQ(UnitsOfOutput(800, 0), 800);
}

TEST(SurfaceScale, APressLandsOnTheScreensPixelUnderThePointerAtEveryScale)
{
    for (int preferred : Scales) {
        const double scale = double(preferred) / FractionalUnit;
        // A compositor that moves its pointer by real pixels (kwin nested in X11
        // at a whole scale) puts it on a real pixel's first column or middle:
        // the unit that column stands in.
        for (int real = 0; real < Extent * preferred / FractionalUnit; ++real) {
            ASSERT_EQ(PointerPixel(OnTheWire(real / scale), Extent), real * FractionalUnit / preferred)
                << "real pixel " << real << " at " << preferred << "/120";
            ASSERT_EQ(PointerPixel(OnTheWire((real + 0.5) / scale), Extent),
                      (2 * real + 1) * FractionalUnit / (2 * preferred))
                << "middle of real pixel " << real << " at " << preferred << "/120";
        }
    }
    // One that moves it by units, to anywhere within a unit.
    for (int unit = 0; unit < Extent; ++unit)
        for (double within : {0.0, 0.5, 255.0 / 256})
            ASSERT_EQ(PointerPixel(OnTheWire(unit + within), Extent), unit) << unit << " + " << within;
}

TEST(SurfaceScale, APointerOnTheScreensEdgeOrBeyondItStaysOnTheScreen)
{
    EXPECT_EQ(PointerPixel(-0.5, Extent), 0);
    EXPECT_EQ(PointerPixel(Extent, Extent), Extent - 1);
    EXPECT_EQ(PointerPixel(Extent + 7.5, Extent), Extent - 1);
    EXPECT_EQ(PointerPixel(10, 0), 0);
}

}  // namespace
