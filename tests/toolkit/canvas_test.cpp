// The drawing rules on tiny bitmaps written as rows of letters.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "canvas.h"
#include "fonts.h"

namespace {

// Each letter is its own colour; 'W' is white and '.' the destination's own background.
TColor ColourOf(char c)
{
    if (c == 'W') return clWhite;
    if (c == '.') return MakeColor(1, 2, 3);
    return MakeColor(c * 3, c * 5, c * 7);
}

// The reverse of ColourOf, found by trying each letter in turn. A colour outside the set becomes
// '?', which no expected picture contains, so a stray or blended pixel fails the comparison of
// rows.
char LetterOf(TColor colour)
{
    for (char c : std::string(".ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
        if (ColourOf(c) == colour) return c;
    return '?';
}

// The first row sets the width, so every later row must be at least as long or the indexing runs
// past its end. No rows at all give a 0 x 0 bitmap.
TBitmap Picture(const std::vector<std::string>& rows)
{
    TBitmap bitmap(rows.empty() ? 0 : int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.SetPixel(x, y, ColourOf(rows[std::size_t(y)][std::size_t(x)]));
    return bitmap;
}

// Undoes Picture, so that a failed comparison prints both pictures as letters.
std::vector<std::string> Rows(const TBitmap& bitmap)
{
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x) row += LetterOf(bitmap.Pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

// None leaves the source opaque. Auto only turns transparency on, so the bitmap finds its own key;
// Fixed also sets the key colour.
enum class Key { None, Auto, Fixed };

struct DrawCase {
    const char* name;
    std::vector<std::string> source;
    std::vector<std::string> dest;
    // Right below Left mirrors the picture and Bottom below Top turns it upside down: Rect(3, 0,
    // 0, 2) shows ABC as CBA. Equal edges draw nothing.
    TRect rect;
    Key key;
    // Read only under Key::Fixed; the other cases hold 0 here.
    char fixedKey;
    // The whole destination afterwards, so pixels that must stay untouched are checked too. Six
    // columns ABCDEF shrunk to two show columns 0 * 6 / 2 = 0 and 1 * 6 / 2 = 3, hence "AD." with
    // the third column left as it was.
    std::vector<std::string> expected;
};

// Opaque unless `key` says otherwise; a fixed key is given as its letter.
const DrawCase DrawCases[] = {
    {"OwnSize", {"AB", "CD"}, {"...", "..."}, Rect(1, 0, 3, 2), Key::None, 0, {".AB", ".CD"}},
    {"MirroredLeftToRight", {"ABC", "DEF"}, {"...", "..."}, Rect(3, 0, 0, 2), Key::None, 0, {"CBA", "FED"}},
    {"UpsideDown", {"AB", "CD"}, {"..", ".."}, Rect(0, 2, 2, 0), Key::None, 0, {"CD", "AB"}},
    {"MirroredAndUpsideDown", {"AB", "CD"}, {"..", ".."}, Rect(2, 2, 0, 0), Key::None, 0, {"DC", "BA"}},
    {"ClippedAtLeftEdge",
     {"ABC", "DEF", "GHI"},
     {"...", "...", "..."},
     Rect(-1, 0, 2, 3),
     Key::None,
     0,
     {"BC.", "EF.", "HI."}},
    {"ClippedAtRightEdge",
     {"ABC", "DEF", "GHI"},
     {"...", "...", "..."},
     Rect(1, 0, 4, 3),
     Key::None,
     0,
     {".AB", ".DE", ".GH"}},
    {"ClippedAtTopEdge",
     {"ABC", "DEF", "GHI"},
     {"...", "...", "..."},
     Rect(0, -2, 3, 1),
     Key::None,
     0,
     {"GHI", "...", "..."}},
    {"ClippedAtBottomEdge",
     {"ABC", "DEF", "GHI"},
     {"...", "...", "..."},
     Rect(0, 2, 3, 5),
     Key::None,
     0,
     {"...", "...", "ABC"}},
    {"ClippedMirroredAtLeftEdge", {"ABC"}, {"..."}, Rect(2, 0, -1, 1), Key::None, 0, {"BA."}},
    {"ClippedOnAllSides",
     {"ABCD", "EFGH", "IJKL", "MNOP"},
     {"..", ".."},
     Rect(-1, -1, 3, 3),
     Key::None,
     0,
     {"FG", "JK"}},
    {"WhollyOutside", {"AB"}, {"..", ".."}, Rect(2, 0, 4, 1), Key::None, 0, {"..", ".."}},
    {"StretchedTwiceAsWide", {"AB"}, {"....", "...."}, Rect(0, 0, 4, 1), Key::None, 0, {"AABB", "...."}},
    {"StretchedTaller",
     {"AB", "CD"},
     {"..", "..", "..", ".."},
     Rect(0, 0, 2, 4),
     Key::None,
     0,
     {"AB", "AB", "CD", "CD"}},
    {"ShrunkToHalf",
     {"ABCD", "EFGH", "IJKL", "MNOP"},
     {"..", ".."},
     Rect(0, 0, 2, 2),
     Key::None,
     0,
     {"AC", "IK"}},
    {"ShrunkToThird", {"ABCDEF"}, {"..."}, Rect(0, 0, 2, 1), Key::None, 0, {"AD."}},
    {"KeyLeftOutAtOwnSize", {"AKB"}, {"..."}, Rect(0, 0, 3, 1), Key::Fixed, 'K', {"A.B"}},
    {"KeyLeftOutWhenStretched", {"AKBK"}, {"........"}, Rect(0, 0, 8, 1), Key::Fixed, 'K', {"AA..BB.."}},
    {"KeyLeftOutWhenMirrored", {"AKBK"}, {"...."}, Rect(4, 0, 0, 1), Key::Fixed, 'K', {".B.A"}},
    {"KeyLeftOutWhenShrunk", {"AKKB"}, {".."}, Rect(0, 0, 2, 1), Key::Fixed, 'K', {"A."}},
    {"KeyShrunkPicksOpaquePixel", {"KABK"}, {".."}, Rect(0, 0, 2, 1), Key::Fixed, 'K', {".B"}},
    {"AutoKeyIsBottomLeftPixel", {"AB", "BC"}, {"..", ".."}, Rect(0, 0, 2, 2), Key::Auto, 0, {"A.", ".C"}},
    // Under a key each row keeps its own background, so a repeated source row is drawn anew.
    {"KeyWhenStretchedTallerKeepsEachRowsBackground",
     {"AK", "KB"},
     {"12", "34", "56", "78"},
     Rect(0, 0, 2, 4),
     Key::Fixed,
     'K',
     {"A2", "A4", "5B", "7B"}},
    {"ZeroWidthDrawsNothing", {"AB"}, {".."}, Rect(1, 0, 1, 1), Key::None, 0, {".."}},
    {"ZeroHeightDrawsNothing", {"AB"}, {".."}, Rect(0, 1, 2, 1), Key::None, 0, {".."}},
    // 64-bit edges: a rectangle as wide as the int range has its middle here.
    {"HugeRectangleDoesNotOverflow",
     {"AB"},
     {"....", "...."},
     Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
     Key::None,
     0,
     {"BBBB", "BBBB"}},
};

class DrawingRules : public testing::TestWithParam<DrawCase> {};

TEST_P(DrawingRules, DrawsTheExpectedPixels)
{
    const DrawCase& c = GetParam();
    TBitmap source = Picture(c.source);
    TBitmap dest = Picture(c.dest);
    // Auto stops here, and the key is then the bottom-left pixel: for AB over BC that is B, which
    // leaves "A." over ".C".
    if (c.key != Key::None) source.Transparent = true;
    if (c.key == Key::Fixed) source.SetTransparentColor(ColourOf(c.fixedKey));

    dest.Canvas()->StretchDraw(c.rect, &source);

    EXPECT_EQ(Rows(dest), c.expected);
}

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DrawingRules, testing::ValuesIn(DrawCases),
                         [](const testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

// Rows may be drawn eight pixels at a time; the plain loop and the vector rows
// must both agree, pixel for pixel, with the rule written out the slow way.
class EveryRowPath : public testing::TestWithParam<bool> {
protected:
    // The parameter picks the way rows are drawn for one test. TearDown turns vector rows on again
    // whatever the parameter was, so that the plain run doesn't carry over into later tests.
    void SetUp() override { SetVectorRows(GetParam()); }
    void TearDown() override { SetVectorRows(true); }
};

// The destination pixel at (x, y) by the rule itself: inside the rectangle it
// shows source pixel (j * width / w, i * height / h) of its offsets j, i, counted
// from the far edge when mirrored, unless that pixel has the key.
TBitmap DrawnByTheRule(const TBitmap& dest, const TRect& r, const TBitmap& source, const TColor* key)
{
    // Starting from a copy leaves pixels outside the rectangle, and those where the key is
    // skipped, as the destination had them.
    TBitmap expected = dest;
    // Widened before subtracting, since INT_MAX - INT_MIN doesn't fit an int. The sign is kept: a
    // negative size means mirrored.
    const std::int64_t w = std::int64_t(r.Right) - r.Left, h = std::int64_t(r.Bottom) - r.Top;
    for (int y = 0; y < dest.Height(); ++y) {
        for (int x = 0; x < dest.Width(); ++x) {
            // Offsets are counted from the lower edge, which is Right or Bottom when the rectangle
            // is mirrored.
            std::int64_t j = w > 0 ? x - std::int64_t(r.Left) : x - std::int64_t(r.Right);
            std::int64_t i = h > 0 ? y - std::int64_t(r.Top) : y - std::int64_t(r.Bottom);
            // The far edge is excluded. A size of zero fails this test for every pixel, which also
            // keeps the divisions below from dividing by zero.
            if (j < 0 || j >= std::abs(w) || i < 0 || i >= std::abs(h)) continue;
            // Turns the offset round. For Rect(3, 0, 0, 2) w is -3, so x = 0 gives j = 3 - 1 - 0 =
            // 2, the last column of a three-pixel source.
            if (w < 0) j = -w - 1 - j;
            if (h < 0) i = -h - 1 - i;
            // Multiplying before dividing keeps the fraction until the end: offset 3 of 4 over a
            // two-pixel source is 3 * 2 / 4 = 1. As j is below the width drawn, the result stays
            // below the source's width.
            const TColor c =
                source.Pixel(int(j * source.Width() / std::abs(w)), int(i * source.Height() / std::abs(h)));
            if (!key || c != *key) expected.SetPixel(x, y, c);
        }
    }
    return expected;
}

// Random pictures drawn at random places onto random destinations, for comparing
// the drawing routines with the rule.
class RandomDrawings {
public:
    // One of the four colours Next picks from, so about a quarter of a picture's pixels are left
    // out when the key is in use.
    static constexpr TColor Key = MakeColor(9, 9, 9);
    struct Drawing {
        TBitmap source, dest;
        TRect rect;
    };

    // A fixed seed repeats the same drawings on every run with the same standard library, so a
    // failing round can be found again by its number.
    explicit RandomDrawings(unsigned seed) : random_(seed) {}
    // Both ends are included. Each call advances the shared generator, so adding or moving a call
    // changes every picture drawn after it.
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

    // A picture of up to 40 x 12 pixels in four colours, Key among them; a destination
    // of up to 50 x 10 whose every pixel differs; a rectangle, mirrored or not, that
    // may reach past every edge.
    Drawing Next()
    {
        const TColor colours[4] = {Key, clRed, clBlue, clWhite};
        Drawing d;
        d.source.SetSize(Between(1, 40), Between(1, 12));
        for (int y = 0; y < d.source.Height(); ++y)
            for (int x = 0; x < d.source.Width(); ++x) d.source.SetPixel(x, y, colours[Between(0, 3)]);
        // A destination pixel's colour holds its own x and y, so a pixel that was overwritten or
        // moved can't pass for the one expected.
        d.dest.SetSize(Between(1, 50), Between(1, 10));
        for (int y = 0; y < d.dest.Height(); ++y)
            for (int x = 0; x < d.dest.Width(); ++x) d.dest.SetPixel(x, y, MakeColor(x, y, 77));
        // Zero is replaced so that each rectangle has an area; empty ones have cases of their own
        // in DrawCases. Widths up to 70 exceed the widest destination, which makes clipping at
        // both sides possible.
        int width = Between(-70, 70), height = Between(-15, 15);
        if (width == 0) width = 1;
        if (height == 0) height = -1;
        const int left = Between(-40, 50), top = Between(-10, 12);
        d.rect = Rect(left, top, left + width, top + height);
        return d;
    }

private:
    // Carries the sequence from one drawing to the next.
    std::mt19937 random_;
};

TEST_P(EveryRowPath, AgreesWithTheRuleOnRandomDrawings)
{
    RandomDrawings drawings(20261215);
    for (int round = 0; round < 400; ++round) {
        auto [source, dest, rect] = drawings.Next();
        const TColor key = RandomDrawings::Key;
        // Odd rounds leave out the key; even rounds pass null and must copy key-coloured pixels
        // like any other.
        const TColor* keyOrNull = round % 2 ? &key : nullptr;

        // Worked out first, because StretchBlit then overwrites dest, the background the rule
        // needs.
        const TBitmap expected = DrawnByTheRule(dest, rect, source, keyOrNull);
        StretchBlit(dest, rect, source, keyOrNull);

        for (int y = 0; y < dest.Height(); ++y)
            for (int x = 0; x < dest.Width(); ++x)
                ASSERT_EQ(dest.Pixel(x, y), expected.Pixel(x, y))
                    << "round " << round << " at " << x << ", " << y;
    }
}

// Putting back a part of a drawing: inside the part the pixels are those of the
// whole drawing, outside it nothing changes, whatever the part's place.
TEST_P(EveryRowPath, ADrawingWithinAPartChangesOnlyThatPart)
{
    RandomDrawings drawings(15122026);
    // Draws from the same generator as the pictures, so the parts repeat along with them.
    const auto between = [&](int lo, int hi) { return drawings.Between(lo, hi); };
    for (int round = 0; round < 300; ++round) {
        auto [source, dest, rect] = drawings.Next();
        source.Transparent = round % 2 == 1;
        // Set in the opaque rounds too, where it must have no effect: the expected picture is then
        // made without a key.
        source.SetTransparentColor(RandomDrawings::Key);
        const int partLeft = between(-10, 45), partTop = between(-5, 12);
        // A width or height from -3 up gives some empty or reversed parts. A reversed part isn't
        // mirrored but holds no pixel, so the whole destination must stay as it was.
        const TRect part = Rect(partLeft, partTop, partLeft + between(-3, 30), partTop + between(-3, 10));

        // Both references are taken before the drawing: `before` for pixels outside the part,
        // `whole` for those inside. The scaling must follow the full rectangle, not the part.
        const TBitmap before = dest;
        const TColor key = RandomDrawings::Key;
        const TBitmap whole = DrawnByTheRule(dest, rect, source, source.Transparent ? &key : nullptr);
        dest.Canvas()->StretchDrawWithin(rect, &source, part);

        for (int y = 0; y < dest.Height(); ++y)
            for (int x = 0; x < dest.Width(); ++x) {
                // Left and Top belong to the part, Right and Bottom don't.
                const bool inside = x >= part.Left && x < part.Right && y >= part.Top && y < part.Bottom;
                ASSERT_EQ(dest.Pixel(x, y), inside ? whole.Pixel(x, y) : before.Pixel(x, y))
                    << "round " << round << " at " << x << ", " << y << (inside ? " inside" : " outside");
            }
    }
}

// Runs each EveryRowPath test twice, once with vector rows off and once with them on.
INSTANTIATE_TEST_SUITE_P(Rows, EveryRowPath, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "VectorRows" : "PlainRows";
});

// A louse at X = -10 painted 30 wide from a 60-pixel picture (scale 1/2).
TEST(Clipping, LouseBeyondTheLeftEdgeShowsTheRightTwoThirds)
{
    TBitmap louse(60, 2);
    for (int x = 0; x < 60; ++x) {
        // Blue holds the column number plus one, so a painted pixel tells which source column it
        // came from and is never black.
        louse.SetPixel(x, 0, MakeColor(0, 0, x + 1));
        louse.SetPixel(x, 1, MakeColor(0, 0, x + 1));
    }
    TBitmap field(40, 3);
    field.Canvas()->Brush.Color = clBlack;
    field.Canvas()->FillRect(Rect(0, 0, 40, 3));

    // Ten of the thirty painted columns fall left of the field. Clipping must skip their twenty
    // source columns, not squeeze the whole picture into what is left.
    field.Canvas()->StretchDraw(Rect(-10, 0, 20, 1), &louse);

    // Field column x shows source column 2 * (x + 10): column 0 shows 20, so its blue is 21, and
    // column 19 shows 58, so its blue is 59.
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(field.Pixel(x, 0), MakeColor(0, 0, 2 * (x + 10) + 1)) << "column " << x;
    // Neither the columns right of the rectangle nor the row below it may be touched.
    for (int x = 20; x < 40; ++x) EXPECT_EQ(field.Pixel(x, 0), clBlack) << "column " << x;
    for (int x = 0; x < 40; ++x) EXPECT_EQ(field.Pixel(x, 1), clBlack) << "column " << x;
}

// Shrinking by about a half and a third, as the smaller lice are drawn: the blit
// covers exactly the rectangle it is given, whatever its size.
struct ScaleCase {
    int size;
    // Must not exceed size: the test expects every painted pixel to come from a later source pixel
    // than the one before.
    int painted;
};

class Scaling : public testing::TestWithParam<ScaleCase> {};

TEST_P(Scaling, FillsExactlyTheGivenRectangleFromSourcePixelsInOrder)
{
    const auto [size, painted] = GetParam();
    TBitmap louse(size, size);
    // Red and green hold the source column and row plus one, so black can only mean a pixel that
    // wasn't painted.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) louse.SetPixel(x, y, MakeColor(x + 1, y + 1, 0));
    // The picture goes at (1, 1), which leaves at least one black pixel on every side to show a
    // blit that runs over.
    TBitmap field(size + 2, size + 2);
    field.Canvas()->Brush.Color = clBlack;
    field.Canvas()->FillRect(Rect(0, 0, field.Width(), field.Height()));

    field.Canvas()->StretchDraw(Rect(1, 1, 1 + painted, 1 + painted), &louse);

    int previousX = -1, previousY = -1;
    for (int y = 0; y < field.Height(); ++y) {
        for (int x = 0; x < field.Width(); ++x) {
            const bool inside = x >= 1 && x < 1 + painted && y >= 1 && y < 1 + painted;
            const TColor c = field.Pixel(x, y);
            ASSERT_EQ(c != clBlack, inside) << "at " << x << ", " << y;
        }
    }
    // Along each axis: starts at the first source pixel, never goes back, drops
    // pixels evenly, and ends within the last step of the picture.
    const int step = (size + painted - 1) / painted;
    // The step is size / painted rounded up: 25 to 12 gives 36 / 12 = 3, so neighbouring painted
    // pixels are at most three source columns apart.
    for (int i = 0; i < painted; ++i) {
        // Columns are read along the top painted row and rows down the left painted column, taking
        // off the one added above.
        const int sx = RedOf(field.Pixel(1 + i, 1)) - 1;
        const int sy = GreenOf(field.Pixel(1, 1 + i)) - 1;
        if (i == 0) {
            EXPECT_EQ(sx, 0);
            EXPECT_EQ(sy, 0);
        } else {
            EXPECT_GT(sx, previousX);
            EXPECT_LE(sx - previousX, step);
            EXPECT_GT(sy, previousY);
        }
        previousX = sx;
        previousY = sy;
    }
    // For 25 to 12 the last pixel comes from column 11 * 25 / 12 = 22, just within 25 - 3.
    EXPECT_GE(previousX, size - step);
    EXPECT_LT(previousX, size);
}

INSTANTIATE_TEST_SUITE_P(HalfAndThird, Scaling,
                         testing::Values(ScaleCase{25, 12}, ScaleCase{27, 14}, ScaleCase{31, 10},
                                         ScaleCase{32, 11}),
                         [](const testing::TestParamInfo<ScaleCase>& info) {
                             return std::to_string(info.param.size) + "To" +
                                    std::to_string(info.param.painted);
                         });

TEST(KeyColour, AutomaticKeyIsReadAtTheTimeOfDrawing)
{
    TBitmap louse = Picture({"AB", "KB"});
    louse.Transparent = true;
    // Asking for the key before the pixel changes would expose a key kept from this first reading.
    EXPECT_EQ(louse.TransparentColor(), ColourOf('K'));
    // The key is now B, so the B at the top right is left out along with the bottom row, and only
    // A is drawn.
    louse.SetPixel(0, 1, ColourOf('B'));

    TBitmap field = Picture({"..", ".."});
    field.Canvas()->Draw(0, 0, &louse);
    EXPECT_EQ(Rows(field), (std::vector<std::string>{"A.", ".."}));
}

TEST(KeyColour, OnlyTheExactColourIsLeftOut)
{
    TBitmap panel(3, 1);
    panel.SetPixel(0, 0, MakeColor(0, 0, 255));
    panel.SetPixel(1, 0, MakeColor(0, 0, 254));
    panel.SetPixel(2, 0, MakeColor(1, 0, 255));
    panel.Transparent = true;
    panel.SetTransparentColor(clBlue);
    // Not painted first: the pixel left out must show the white a sized bitmap starts with. The
    // other two differ from the key by one in a single channel and must still be drawn.
    TBitmap strip(3, 1);
    strip.Canvas()->Draw(0, 0, &panel);
    EXPECT_EQ(strip.Pixel(0, 0), clWhite);
    EXPECT_EQ(strip.Pixel(1, 0), MakeColor(0, 0, 254));
    EXPECT_EQ(strip.Pixel(2, 0), MakeColor(1, 0, 255));
}

TEST(AbsentPictures, DrawNothing)
{
    TBitmap field = Picture({"..", ".."});
    // Three kinds of absence: a null pointer, a bitmap without a size and a JPEG that never
    // loaded. Each must return quietly and leave the field alone.
    TBitmap empty;
    TJPEGImage notLoaded;
    field.Canvas()->StretchDraw(Rect(0, 0, 2, 2), nullptr);
    field.Canvas()->StretchDraw(Rect(0, 0, 2, 2), &empty);
    field.Canvas()->StretchDraw(Rect(0, 0, 2, 2), &notLoaded);
    field.Canvas()->Draw(0, 0, nullptr);
    field.Canvas()->Draw(0, 0, &empty);
    EXPECT_EQ(Rows(field), (std::vector<std::string>{"..", ".."}));
}

TEST(AbsentPictures, CanvasWithoutABitmapDrawsNothing)
{
    TBitmap louse = Picture({"AB"});
    // The canvas gets its bitmap by calling this function, so having none shows up only when it
    // draws. Each drawing call must cope with null.
    TCanvas canvas([] { return static_cast<TBitmap*>(nullptr); });
    canvas.StretchDraw(Rect(0, 0, 2, 1), &louse);
    canvas.Draw(0, 0, &louse);
    canvas.FillRect(Rect(0, 0, 2, 1));
    EXPECT_EQ(Rows(louse), (std::vector<std::string>{"AB"}));
}

TEST(Draw, PlacesThePictureAtItsOwnSizeAndClips)
{
    TBitmap bullet = Picture({"AB", "CD"});
    TBitmap strip = Picture({"...", "..."});
    // Only A lands inside the 3 x 2 strip; B falls off to the right, C and D below.
    strip.Canvas()->Draw(2, 1, &bullet);
    EXPECT_EQ(Rows(strip), (std::vector<std::string>{"...", "..A"}));
    // The right edge would be INT_MAX - 1 + 2, which an int can't hold, so the clipping has to
    // reckon in a wider type or avoid the sum.
    strip.Canvas()->Draw(INT_MAX - 1, INT_MAX - 1, &bullet);
    strip.Canvas()->Draw(INT_MIN, INT_MIN, &bullet);
    EXPECT_EQ(Rows(strip), (std::vector<std::string>{"...", "..A"}));
}

TEST(Draw, OntoItselfReadsThePictureAsItWasBefore)
{
    TBitmap picture = Picture({"ABC"});
    // Mirroring in place without a copy would write C over A and then read it back, giving CBC.
    picture.Canvas()->StretchDraw(Rect(3, 0, 0, 1), &picture);
    EXPECT_EQ(Rows(picture), (std::vector<std::string>{"CBA"}));
}

TEST(FillRect, FillsTheClippedRectangleWithTheBrushColour)
{
    TBitmap field = Picture({"....", "....", "...."});
    field.Canvas()->Brush.Color = ColourOf('A');
    // Clipped to columns 2 and 3 of rows 0 and 1.
    field.Canvas()->FillRect(Rect(2, -5, 100, 2));
    field.Canvas()->Brush.Color = ColourOf('B');
    // The extreme edges leave just column 0 of row 2. Unlike StretchDraw, the reversed rectangle
    // that follows fills nothing instead of being mirrored.
    field.Canvas()->FillRect(Rect(INT_MIN, 2, 1, INT_MAX));
    field.Canvas()->FillRect(Rect(3, 0, 1, 1));  // right before left: empty
    EXPECT_EQ(Rows(field), (std::vector<std::string>{"..AA", "..AA", "B..."}));
}

// Text goes through the fonts; the canvas adds the brush, which paints the
// text's box first when solid and leaves the background when clear.
TEST(TextOut, SolidBrushPaintsTheTextsBoxFirst)
{
    for (const TBrushStyle style : {TBrushStyle::Solid, TBrushStyle::Clear}) {
        TBitmap label(120, 60);
        TCanvas* canvas = label.Canvas();
        // The field is blackened while the brush is still solid; the brush under test is set
        // afterwards.
        canvas->Brush.Color = clBlack;
        canvas->FillRect(Rect(0, 0, 120, 60));
        canvas->Font.Height = 27;
        canvas->Font.Color = clRed;
        canvas->Brush.Color = clBlue;
        canvas->Brush.Style = style;
        canvas->TextOut(5, 7, "0:7");

        // Rendering the same text with the same font gives the coverage TextOut should have used,
        // so the test needs no stored picture of the letters.
        const TTextMask mask = RenderText(canvas->Font, "0:7");
        // The text must have a size and fit the label whole, or clipping would hide part of the
        // box from the checks.
        ASSERT_GT(mask.Width, 0);
        ASSERT_LT(5 + mask.Width, 120);
        ASSERT_LT(7 + mask.Height, 60);
        int ink = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 120; ++x) {
                const bool inBox = x >= 5 && x < 5 + mask.Width && y >= 7 && y < 7 + mask.Height;
                // Alpha is stored row by row from the box's top-left corner, so label pixel (6, 8)
                // is entry mask.Width + 1.
                const int alpha = inBox ? mask.Alpha[std::size_t((y - 7) * mask.Width + (x - 5))] : 0;
                const TColor background = inBox && style == TBrushStyle::Solid ? clBlue : clBlack;
                // No coverage must show the background and full coverage the exact font colour.
                // Partly covered edge pixels aren't checked.
                if (alpha == 0) {
                    ASSERT_EQ(label.Pixel(x, y), background) << x << ", " << y;
                } else if (alpha == 255) {
                    ASSERT_EQ(label.Pixel(x, y), clRed) << x << ", " << y;
                    ++ink;
                }
            }
        }
        // Guards against a mask with hardly any full ink, for which the loop would pass having
        // checked almost nothing.
        EXPECT_GT(ink, 20);
    }
}

// A canvas that notes tells its owner where it drew, clipped to the bitmap, so
// that only those parts need putting back.
TEST(NotedDrawings, AreTheClippedRectanglesDrawnOn)
{
    TBitmap field(100, 50);
    TBitmap louse = Picture({"AB", "CD"});
    TCanvas* canvas = field.Canvas();
    canvas->StretchDraw(Rect(1, 1, 5, 5), &louse);
    EXPECT_TRUE(canvas->TakeDrawings().empty()) << "nothing is noted until asked";

    canvas->NoteDrawings(true);
    // Rows 50 to 59 and columns -10 to -1 lie off the field, so the note is cut to Rect(0, 40, 10,
    // 50).
    canvas->StretchDraw(Rect(-10, 40, 10, 60), &louse);
    canvas->StretchDraw(Rect(30, 5, 20, 15), &louse);  // mirrored
    // The 2 x 2 picture reaches over the corner and only one pixel of it lands, noted as Rect(99,
    // 0, 100, 1).
    canvas->Draw(99, -1, &louse);
    canvas->Draw(200, 0, &louse);  // wholly outside: nothing drawn, nothing noted
    canvas->Brush.Color = clRed;
    canvas->FillRect(Rect(90, 45, 120, 70));
    // The part limits the note, not the larger rectangle the picture is stretched to.
    canvas->StretchDrawWithin(Rect(0, 0, 100, 50), &louse, Rect(-5, 20, 3, 22));
    canvas->Brush.Style = TBrushStyle::Clear;
    canvas->TextOut(95, 0, "Skóre");
    const std::vector<TRect> noted = canvas->TakeDrawings();
    // Seven drawing calls, one of them wholly outside; changing the brush adds no note.
    ASSERT_EQ(noted.size(), 6u);
    EXPECT_EQ(noted[0], Rect(0, 40, 10, 50));
    EXPECT_EQ(noted[1], Rect(20, 5, 30, 15));
    EXPECT_EQ(noted[2], Rect(99, 0, 100, 1));
    EXPECT_EQ(noted[3], Rect(90, 45, 100, 50));
    EXPECT_EQ(noted[4], Rect(0, 20, 3, 22));
    EXPECT_EQ(noted[5].Left, 95);
    EXPECT_EQ(noted[5].Right, 100);
    EXPECT_EQ(noted[5].Top, 0);
    // The text's height depends on the font, so only a lower bound is checked. Its right edge is
    // cut at the field's.
    EXPECT_GT(noted[5].Bottom, 5);
    EXPECT_TRUE(canvas->TakeDrawings().empty()) << "taking empties the list";

    // Noted but not yet taken when noting is turned off, so it must be dropped; the next fill
    // comes too late to be noted.
    canvas->FillRect(Rect(0, 0, 1, 1));
    canvas->NoteDrawings(false);
    canvas->FillRect(Rect(0, 0, 2, 2));
    EXPECT_TRUE(canvas->TakeDrawings().empty()) << "turning noting off forgets and stops it";
}

}  // namespace
