// The pixel under a Wayland pointer at whole and fractional scales, from
// positions as the wire carries them: rounded to the nearest 256th of a unit.
#include <gtest/gtest.h>

#include <cmath>

#include "backend/wayland/pointer_pixel.h"

namespace {

double OnTheWire(double units)
{
    return std::round(units * 256) / 256;
}

// Scales as wp_fractional_scale_v1 tells them, in 120ths.
constexpr int Scales[] = {120, 150, 160, 180, 210, 240, 360};
constexpr int Extent = 1920;

TEST(PointerPixel, EveryPixelOfAScaledWindowIsReachedFromItsFirstColumnAndItsMiddle)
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

TEST(PointerPixel, APointerOnTheWindowsEdgeOrBeyondItStaysOnTheWindow)
{
    EXPECT_EQ(PointerPixel(-0.5, 1.5, Extent), 0);
    EXPECT_EQ(PointerPixel(Extent / 1.5, 1.5, Extent), Extent - 1);
    EXPECT_EQ(PointerPixel(Extent, 1.5, Extent), Extent - 1);
    EXPECT_EQ(PointerPixel(10, 1.5, 0), 0);
}

}  // namespace
