// What the web back end puts on its canvas: the changed rectangles within
// the canvas, each pixel once where one lies in another, neighbours joined;
// and the frame's pixels as the bytes a canvas takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "backend/web/canvas_puts.h"

namespace {

// The tests compare exact results: the rectangles chosen for a list of changes, then the bytes
// copied for one area. The order in which rectangles come out is left open, so both sides pass
// through this sort. It compares all four edges, so only identical rectangles tie, and a duplicate
// stays in the list and fails the comparison.
std::vector<TRect> Sorted(std::vector<TRect> rects)
{
    std::sort(rects.begin(), rects.end(), [](const TRect& a, const TRect& b) {
        return std::tie(a.Top, a.Left, a.Bottom, a.Right) < std::tie(b.Top, b.Left, b.Bottom, b.Right);
    });
    return rects;
}

TEST(CanvasPuts, RectanglesAreClippedJoinedWhereNothingIsAddedAndKeptApartElsewhere)
{
    struct Case {
        const char* what;
        std::vector<TRect> changed;
        std::vector<TRect> expected;
    };
    // In the last case the first two rectangles can't join, as their widths differ. The first and
    // third make (0, 0, 20, 10), which then has the width of the second and joins it.
    const Case cases[] = {
        {"nothing changed", {}, {}},
        {"off the canvas and empty", {Rect(-50, 0, -1, 10), Rect(5, 5, 5, 9), Rect(200, 0, 300, 10)}, {}},
        {"clipped", {Rect(-10, -10, 20, 30)}, {Rect(0, 0, 20, 30)}},
        {"one inside another", {Rect(10, 10, 20, 20), Rect(0, 0, 50, 50)}, {Rect(0, 0, 50, 50)}},
        {"rows of one column",
         {Rect(0, 0, 100, 1), Rect(0, 1, 100, 2), Rect(0, 2, 100, 3)},
         {Rect(0, 0, 100, 3)}},
        {"side by side", {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)}, {Rect(0, 0, 20, 10)}},
        {"overlapping on the same rows", {Rect(0, 0, 15, 10), Rect(10, 0, 20, 10)}, {Rect(0, 0, 20, 10)}},
        {"apart: their union would put pixels neither changed",
         {Rect(0, 0, 10, 10), Rect(50, 50, 60, 60)},
         {Rect(0, 0, 10, 10), Rect(50, 50, 60, 60)}},
        {"an L: kept apart",
         {Rect(0, 0, 10, 20), Rect(0, 10, 30, 20)},
         {Rect(0, 0, 10, 20), Rect(0, 10, 30, 20)}},
        {"a join makes another possible",
         {Rect(0, 0, 10, 10), Rect(0, 10, 20, 20), Rect(10, 0, 20, 10)},
         {Rect(0, 0, 20, 20)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sorted(RectanglesToPut(c.changed, 100, 80)), Sorted(c.expected)) << c.what;
}

TEST(CanvasPuts, PixelsGoRedGreenBlueOpaqueRowAfterRowOfTheAreaOnly)
{
    TBitmap frame(4, 3);
    // Each channel varies differently with x and y, so swapped channels or a wrong row stride
    // show: pixel (2, 1) is 20, 10, 203.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) frame.SetPixel(x, y, MakeColor(x * 10, y * 10, 200 + x + y));
    // Filled with a value not expected anywhere, so a byte left unwritten, alpha included, fails
    // the comparison.
    std::vector<std::uint8_t> bytes(2 * 2 * 4, 0x55);
    CopyAsCanvasPixels(frame, Rect(1, 1, 3, 3), bytes.data());
    const std::vector<std::uint8_t> expected = {
        10, 10, 202, 255, 20, 10, 203, 255,  // row 1, columns 1 and 2
        10, 20, 203, 255, 20, 20, 204, 255,  // row 2
    };
    EXPECT_EQ(bytes, expected);
}

}  // namespace
