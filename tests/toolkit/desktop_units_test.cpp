// The SDL back end's units at the desktop's scale: presses land on the unit
// pixel under them, sizes go both ways, and the program's pointer is drawn at
// device pixels with its hot spot on the same unit pixel.
#include <gtest/gtest.h>

#include "backend/sdl/desktop_units.h"

namespace {

// Xft.dpi of 100 and 120 among them: scales without an exact binary fraction.
constexpr double Scales[] = {1, 1.25, 1.5, 2, 2.5, 3, 100.0 / 96, 120.0 / 96, 168.0 / 96, 1.1};

TEST(DesktopUnits, EveryDevicePixelLandsOnTheUnitPixelWhoseSpanHoldsIt)
{
    for (double scale : Scales) {
        const DesktopUnits units{scale};
        for (int unit = 0; unit < 1000; ++unit) {
            // The device pixels of a unit pixel: those from scale x unit up to
            // scale x (unit + 1), the first included and the last not.
            const int first = int(std::ceil(unit * scale - 1e-9));
            const int end = int(std::ceil((unit + 1) * scale - 1e-9));
            for (int device = first; device < end; ++device)
                ASSERT_EQ(units.PixelUnder(device), unit)
                    << "device pixel " << device << " at scale " << scale;
        }
        EXPECT_EQ(units.PixelUnder(-1), -1) << "left of the window, at scale " << scale;
    }
}

TEST(DesktopUnits, TheScreenInUnitsAndTheWindowsInDevicePixels)
{
    struct Case {
        double scale;
        int device;
        int units;
    };
    const Case cases[] = {{1, 1920, 1920}, {2, 3840, 1920},    {1.5, 2880, 1920},
                          {2, 2160, 1080}, {1.25, 1366, 1093}, {3, 1000, 333}};
    for (const Case& c : cases) {
        const DesktopUnits units{c.scale};
        EXPECT_EQ(units.Units(c.device), c.units) << c.device << " at " << c.scale;
    }
    EXPECT_EQ(DesktopUnits{2}.Device(792), 1584);
    EXPECT_EQ(DesktopUnits{1.5}.Device(1920), 2880);
    EXPECT_EQ(DesktopUnits{1.5}.Device(-100), -150);
}

TEST(DesktopUnits, ThePointerPictureIsDrawnAtTheScaleItsHotSpotOnItsOwnPixel)
{
    // A 4 x 3 picture: a black pixel at the hot spot (1, 1), white beside it,
    // an inverting one at the bottom right, the rest clear.
    TCursorImage picture = TCursorImage::FromText({"....", ".XO.", "...~"}, 1, 1);
    for (double scale : {2.0, 1.5, 3.0}) {
        const DesktopUnits units{scale};
        const TCursorImage device = units.Cursor(picture);
        ASSERT_EQ(device.Width, units.Device(4)) << scale;
        ASSERT_EQ(device.Height, units.Device(3)) << scale;
        EXPECT_EQ(device.At(device.HotX, device.HotY), TCursorImage::Black) << scale;
        EXPECT_EQ(units.PixelUnder(device.HotX), 1) << scale;
        EXPECT_EQ(units.PixelUnder(device.HotX - 1), 0) << "the hot spot is its pixel's first, at " << scale;
        for (int y = 0; y < device.Height; ++y)
            for (int x = 0; x < device.Width; ++x)
                ASSERT_EQ(device.At(x, y), picture.At(units.PixelUnder(x), units.PixelUnder(y)))
                    << x << ", " << y << " at " << scale;
    }
    // At 2 each pixel is doubled both ways: the black one fills 2..3 x 2..3.
    const TCursorImage doubled = DesktopUnits{2}.Cursor(picture);
    EXPECT_EQ(doubled.HotX, 2);
    EXPECT_EQ(doubled.HotY, 2);
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x) EXPECT_EQ(doubled.At(x, y), TCursorImage::Black);
    EXPECT_EQ(doubled.At(4, 2), TCursorImage::White);
    EXPECT_EQ(doubled.At(1, 2), TCursorImage::Clear);
    EXPECT_TRUE(DesktopUnits{1}.Cursor(picture) == picture);
}

}  // namespace
