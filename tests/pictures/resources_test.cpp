// The resources compiled into the executable: the button faces, the crosshair and
// the icon, pixel for pixel where the game depends on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "picture_files.h"
#include "resources.h"

namespace {

// Throws instead of asserting, because an ASSERT cannot leave a function that returns a value.
// GoogleTest reports the exception as a failure of the test that called it, and a null entry is
// never dereferenced.
Image LoadResourceBmp(const std::string& name)
{
    const TResource* resource = FindResource(name);
    if (!resource) throw std::runtime_error("no resource " + name);
    return LoadBmp(resource->Data, resource->Size);
}

Rgb Grey(int v)
{
    return {v, v, v};
}

TEST(ResourceTable, HoldsEveryResourceByNameAndNothingElse)
{
    for (const char* name :
         {"BUTTON_START", "BUTTON_NAVOD", "BUTTON_KONIEC", "BUTTON_ZAVRIET", "MAINICON", "KURZOR1"}) {
        const TResource* r = FindResource(name);
        // ASSERT rather than EXPECT, since the next lines read through the pointer.
        ASSERT_NE(r, nullptr) << name;
        EXPECT_STREQ(r->Name, name);
        EXPECT_GT(r->Size, 0u) << name;
    }
    // The lookups that must miss: a mere prefix of real names and a real name in the wrong case. A
    // lookup that matched loosely would fail here.
    EXPECT_EQ(FindResource("BUTTON"), nullptr);
    EXPECT_EQ(FindResource("button_start"), nullptr);
    EXPECT_EQ(FindResource(""), nullptr);
}

// The three menu faces share everything but the word.
struct MenuFace {
    const char* resource;
    bool accented;  // the word carries an accent above a capital
};

class MenuFaceTest : public testing::TestWithParam<MenuFace> {
protected:
    // Runs before each test of the suite, so every test decodes its own copy of the face named by
    // its parameter.
    void SetUp() override { face = LoadResourceBmp(GetParam().resource); }
    // Pixels of the word: lighter than the plate.
    bool IsInk(int x, int y) const { return face.At(x, y).r > 153; }
    Image face;
};

TEST_P(MenuFaceTest, IsA200By100GreyPicture)
{
    ASSERT_EQ(face.width, 200);
    ASSERT_EQ(face.height, 100);
    for (Rgb c : face.pixels) {
        // ASSERT stops at the first coloured pixel; EXPECT could report up to 20000 of them. Later
        // tests may then compare the red channel alone.
        ASSERT_EQ(c.r, c.g);
        ASSERT_EQ(c.g, c.b);
    }
}

TEST_P(MenuFaceTest, PlateIsMidGreyAwayFromTheWordAndEdges)
{
    // Only the first element spells out std::pair; it fixes the list's type, and the bare braces
    // after it convert to that.
    for (auto [x, y] :
         {std::pair{100, 15}, {60, 10}, {150, 5}, {10, 60}, {30, 90}, {120, 85}, {190, 40}, {5, 98}})
        EXPECT_EQ(face.At(x, y), Grey(153)) << x << "," << y;
}

TEST_P(MenuFaceTest, StraightSidesCarryTheirEdgeGreys)
{
    // The ranges stop short of the two cut corners, at top left and bottom right. The top row and
    // the left column start at 48, where x + y is 48; column 198 ends at row 51 and the bottom row
    // at column 150, where x + y is 249 for both. The left column also ends at row 98, because the
    // pixel at (0, 99) has a grey of its own.
    for (int x = 48; x <= 198; ++x) EXPECT_EQ(face.At(x, 0), Grey(79)) << "top row, column " << x;
    for (int y = 0; y <= 51; ++y) EXPECT_EQ(face.At(198, y), Grey(79)) << "column 198, row " << y;
    for (int y = 48; y <= 98; ++y) EXPECT_EQ(face.At(0, y), Grey(85)) << "left column, row " << y;
    for (int x = 1; x <= 150; ++x) EXPECT_EQ(face.At(x, 99), Grey(86)) << "bottom row, column " << x;
    for (int y = 0; y < 100; ++y) EXPECT_EQ(face.At(199, y), Black) << "column 199, row " << y;
}

TEST_P(MenuFaceTest, CornersAreCutAt45DegreesAndSmoothedIntoBlack)
{
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 199; ++x) {
            // The sum is constant along a 45 degree diagonal, so one number tells how far a pixel
            // lies from either cut. Going down column 20, row 24 gives 44 and must be black, row
            // 26 gives 46 and must be an in-between grey, and row 28 gives 48 and must be plain
            // plate.
            const int s = x + y;
            // Well outside the cuts: black; on the cut lines: a grey between black and the plate.
            if (s <= 44 || s >= 253) {
                EXPECT_EQ(face.At(x, y), Black) << x << "," << y;
            }
            // The outermost rows and columns are left out because the straight sides have their
            // own greys there.
            if ((s == 46 || s == 251) && x > 0 && y > 0 && x < 198 && y < 99) {
                EXPECT_GT(face.At(x, y).r, 0) << x << "," << y;
                EXPECT_LT(face.At(x, y).r, 153) << x << "," << y;
            }
            if (s == 48 && x > 0 && y > 0) {
                EXPECT_EQ(face.At(x, y), Grey(153)) << x << "," << y;
            }
        }
    }
}

TEST_P(MenuFaceTest, BottomLeftPixelIsTheOnlyOneOfItsColour)
{
    EXPECT_EQ(face.BottomLeft(), Grey(59));
    // The smoothed corners may hold any grey between black and the plate, so one of them could
    // happen to be 59. The count rules that out, which keeps the bottom left pixel usable as a key
    // that matches nothing else.
    EXPECT_EQ(face.Count(Grey(59)), 1);
}

TEST_P(MenuFaceTest, WordStandsOnRows37To58CentredNearColumn102)
{
    // Both start outside the picture, so the first ink pixel sets them. With no ink at all the
    // middle would be 99.5, which is 2.5 away from 102 and fails the check below.
    int left = 200, right = -1;
    for (int y = 0; y < 100; ++y) {
        for (int x = 1; x < 198; ++x) {
            if (!IsInk(x, y)) continue;
            EXPECT_GE(y, 32) << "ink above the accents at " << x << "," << y;
            EXPECT_LE(y, 58) << "ink below the capitals at " << x << "," << y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_NEAR((left + right) / 2.0, 102, 1.5);
    // Flat tops and feet of the capitals fill the first and the last row in white.
    for (int y : {37, 47, 58}) {
        int white = 0;
        // Each comparison adds 0 or 1, so the sum is the number of pure white pixels in the row.
        for (int x = 0; x < 200; ++x) white += face.At(x, y) == White;
        EXPECT_GE(white, 4) << "row " << y;
    }
    // Smoothed: the word's edges hold greys between the plate and white.
    int between = 0;
    for (Rgb c : face.pixels) between += c.r > 153 && c.r < 255;
    EXPECT_GT(between, 40);
}

TEST_P(MenuFaceTest, AccentsReachUpToRow32)
{
    int accentInk = 0;
    bool row32 = false;
    // Rows 32 to 36 are the five above the capitals, which start at row 37, so ink found here can
    // only belong to an accent.
    for (int y = 32; y < 37; ++y)
        for (int x = 1; x < 198; ++x)
            if (IsInk(x, y)) {
                ++accentInk;
                row32 = row32 || y == 32;
            }
    if (GetParam().accented) {
        EXPECT_GT(accentInk, 10);
        EXPECT_TRUE(row32);
    } else {
        // A word without accents must leave these rows entirely free, even of faint smoothing.
        EXPECT_EQ(accentInk, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, MenuFaceTest,
                         testing::Values(MenuFace{"BUTTON_START", true}, MenuFace{"BUTTON_NAVOD", true},
                                         MenuFace{"BUTTON_KONIEC", false}),
                         [](const auto& info) { return std::string(info.param.resource); });

// The faces drawn again for the scales desktops offer: the same design at that
// many pixels to one of it, so their edges, rows and key follow it.
struct ScaledFace {
    const char* resource;
    // Kept as text because it serves twice: as the ending of the resource's name and, converted,
    // as the factor.
    const char* scale;
    bool menu;  // a menu face, with its single key pixel; else the close button's band
};

class ScaledFaceTest : public testing::TestWithParam<ScaledFace> {
protected:
    void SetUp() override
    {
        face = LoadResourceBmp(std::string(GetParam().resource) + "@" + GetParam().scale);
        factor = std::stod(GetParam().scale);
    }
    // Where the design's edge u lies on this face.
    int Edge(int u) const { return int(std::floor(u * factor + 0.5)); }
    Image face;
    double factor = 1;
};

TEST_P(ScaledFaceTest, IsTheDesignAtItsScaleInGrey)
{
    // Every expected position goes through Edge, which rounds to the nearest pixel: at 1.25 the
    // face is 250 by 125, and at 1.5 design edge 1 lies at pixel 2.
    ASSERT_EQ(face.width, Edge(200));
    ASSERT_EQ(face.height, Edge(100));
    for (Rgb c : face.pixels) {
        ASSERT_EQ(c.r, c.g);
        ASSERT_EQ(c.g, c.b);
    }
    if (GetParam().menu) {
        EXPECT_EQ(face.BottomLeft(), Grey(59));
        // The key does not grow with the scale; it stays one pixel even where a design pixel
        // covers nine.
        EXPECT_EQ(face.Count(Grey(59)), 1);
        // The straight sides' edges are one of the design's pixels wide.
        for (int y = 0; y < Edge(1); ++y) EXPECT_EQ(face.At(Edge(120), y), Grey(79)) << "top, row " << y;
        // The first pixel past the edge is already plate. At 1.5 rows 0 and 1 are edge grey and
        // row 2 is plate.
        EXPECT_EQ(face.At(Edge(120), Edge(1)), Grey(153));
        for (int x = 0; x < Edge(1); ++x) EXPECT_EQ(face.At(x, Edge(70)), Grey(85)) << "left, column " << x;
        EXPECT_EQ(face.At(Edge(1), Edge(70)), Grey(153));
        // Rounding decides how many columns are black: at 1.5 only column 299 of 300, at 2 columns
        // 398 and 399.
        for (int x = Edge(199); x < face.width; ++x) EXPECT_EQ(face.At(x, Edge(40)), Black) << x;
    } else {
        // Black also fills the area around the band, so unlike the menu faces' key it is not
        // counted as unique.
        EXPECT_EQ(face.BottomLeft(), Black);
        EXPECT_EQ(face.At(Edge(120), Edge(14)), Grey(79));
    }
}

TEST_P(ScaledFaceTest, TheWordFillsTheRowsOfTheDesignsCapitalsAndAccents)
{
    int left = face.width, right = -1;
    for (int y = 0; y < face.height; ++y)
        for (int x = Edge(1); x < Edge(198); ++x) {
            if (face.At(x, y).r <= 153) continue;
            ASSERT_GE(y, Edge(32)) << x << "," << y;
            // Edge(59) is the lower side of design row 58, hence the strict comparison. At 1.5 ink
            // may lie on rows 48 to 88.
            ASSERT_LT(y, Edge(59)) << x << "," << y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    const int column = GetParam().menu ? 102 : 100;
    // Adding 1 measures from the left side of the first ink column to the right side of the last.
    // The design column's middle is likewise half a pixel in: at scale 2, column 102 is expected
    // at 205, give or take 3.
    EXPECT_NEAR((left + right + 1) / 2.0, (column + 0.5) * factor, 1.5 * factor);
    for (int y : {Edge(37), Edge(59) - 1}) {
        int white = 0;
        for (int x = 0; x < face.width; ++x) white += face.At(x, y) == White;
        EXPECT_GE(white, 4) << "row " << y;
    }
}

// Pairs each of the six scales with each of the four faces, 24 cases in all. The structs hold
// pointers to string literals, which outlive the function.
std::vector<ScaledFace> ScaledFaces()
{
    std::vector<ScaledFace> faces;
    for (const char* scale : {"1.25", "1.5", "1.75", "2", "2.5", "3"})
        for (auto [name, menu] : {std::pair{"BUTTON_START", true},
                                  {"BUTTON_NAVOD", true},
                                  {"BUTTON_KONIEC", true},
                                  {"BUTTON_ZAVRIET", false}})
            faces.push_back({name, scale, menu});
    return faces;
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledFaceTest, testing::ValuesIn(ScaledFaces()), [](const auto& info) {
    std::string name = std::string(info.param.resource) + "_" + info.param.scale;
    // GoogleTest allows only letters, digits and underscores in these names, so BUTTON_START_1.25
    // becomes BUTTON_START_1_25.
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

TEST(CloseFace, WhiteWordOnACutGreyBandWithABlackKey)
{
    const Image face = LoadResourceBmp("BUTTON_ZAVRIET");
    ASSERT_EQ(face.width, 200);
    ASSERT_EQ(face.height, 100);
    // Black at the bottom left is the colour the button leaves out.
    EXPECT_EQ(face.BottomLeft(), Black);
    EXPECT_EQ(face.At(0, 0), Black);
    EXPECT_EQ(face.At(199, 99), Black);
    // The band, its corners cut.
    EXPECT_EQ(face.At(100, 20), Grey(153));
    EXPECT_EQ(face.At(20, 70), Grey(153));
    EXPECT_EQ(face.At(180, 25), Grey(153));
    // Row 20 is band at column 100 but black here, and (195, 78) is its counterpart at the lower
    // right.
    EXPECT_EQ(face.At(5, 20), Black);
    EXPECT_EQ(face.At(195, 78), Black);
    int white = 0, left = 200, right = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (face.At(x, y).r > 153) {
                white += face.At(x, y) == White;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // This check is what proves there is a word: without ink the middle would come out as 99.5,
    // within the tolerance below.
    EXPECT_GT(white, 300);
    EXPECT_NEAR((left + right) / 2.0, 100, 3);
}

// The crosshair, a text picture kept by hand: X black, . transparent.
class CrosshairTest : public testing::Test {
protected:
    void SetUp() override
    {
        const TResource* r = FindResource("KURZOR1");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on rows
        // that were never read.
        ASSERT_NE(r, nullptr);
        // Takes the length from the resource, so the data needs no terminating zero.
        text.assign(reinterpret_cast<const char*>(r->Data), r->Size);
        std::istringstream in(text);
        std::getline(in, header);
        for (std::string row; std::getline(in, row);) rows.push_back(row);
    }
    // Inside the fixture this hides the colour constant of the same name. It does not check
    // bounds, so tests assert the number of rows before calling it.
    bool Black(int x, int y) const { return rows[std::size_t(y)][std::size_t(x)] == 'X'; }

    std::string text;
    std::string header;
    std::vector<std::string> rows;
};

TEST_F(CrosshairTest, IsATextPictureWithItsHotSpotWhereTheBarsCross)
{
    EXPECT_EQ(header, "hotspot 16 16");
    EXPECT_EQ(rows.size(), 32u);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // A carriage return would stay at the end of each line read by getline, making the rows 33
    // characters long and the header unequal.
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST_F(CrosshairTest, HasTwoBarsFourPixelsThick)
{
    ASSERT_EQ(rows.size(), 32u);
    for (int i = 0; i < 32; ++i)
        for (int k = 14; k <= 17; ++k) {
            EXPECT_TRUE(Black(k, i)) << "vertical bar at " << k << "," << i;
            EXPECT_TRUE(Black(i, k)) << "horizontal bar at " << i << "," << k;
        }
}

TEST_F(CrosshairTest, EverythingElseLiesOnTwoConcentricRings)
{
    ASSERT_EQ(rows.size(), 32u);
    int inner = 0, outer = 0;
    int innerLeft = 32, innerRight = -1, outerLeft = 32, outerRight = -1;
    for (int y = 0; y < 32; ++y) {
        ASSERT_EQ(rows[std::size_t(y)].size(), 32u);
        for (int x = 0; x < 32; ++x) {
            const char c = rows[std::size_t(y)][std::size_t(x)];
            ASSERT_TRUE(c == 'X' || c == '.') << "only black and transparent, at " << x << "," << y;
            // Mirror images left to right and top to bottom.
            EXPECT_EQ(Black(x, y), Black(31 - x, y)) << x << "," << y;
            EXPECT_EQ(Black(x, y), Black(x, 31 - y)) << x << "," << y;
            // Pixels of the bars are skipped after the mirror checks, so symmetry covers them
            // while the ring test does not.
            if (!Black(x, y) || (x >= 14 && x <= 17) || (y >= 14 && y <= 17)) continue;
            // Columns 0 to 31 have their middle at 15.5. The pixel (8, 13) is 7.5 across and 2.5
            // up from it, about 7.91 away, and counts as inner ring; (0, 13) is about 15.70 away
            // and counts as outer.
            const double r = std::hypot(x - 15.5, y - 15.5);
            if (r >= 7 && r <= 8) {
                ++inner;
                innerLeft = std::min(innerLeft, x);
                innerRight = std::max(innerRight, x);
            } else if (r >= 14.5 && r <= 16) {
                ++outer;
                outerLeft = std::min(outerLeft, x);
                outerRight = std::max(outerRight, x);
            } else {
                ADD_FAILURE() << "a black pixel off both rings at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(inner, 20);
    EXPECT_GT(outer, 50);
    // The rings must reach as far as their radii allow: column 7 would already be 8.5 from the
    // middle. 8 and 23 mirror each other, as do 0 and 31, since each pair adds up to 31.
    EXPECT_EQ(innerLeft, 8);
    EXPECT_EQ(innerRight, 23);
    EXPECT_EQ(outerLeft, 0);
    EXPECT_EQ(outerRight, 31);
}

// The icon's header, read as stored: the game's window toolkit takes the file as it is.
std::uint32_t Read32(const unsigned char* p)
{
    // Puts the number together from its lowest byte up, so neither the machine's byte order nor
    // the alignment of p matters. Bytes 54, 1, 0, 0 give 54 + 256 = 310. The top byte is made
    // unsigned first, because shifting 128 or more by 24 would not fit an int.
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}

TEST(Icon, IsA32By32PictureOf16Colours)
{
    const TResource* r = FindResource("MAINICON");
    ASSERT_NE(r, nullptr);
    // 54 bytes of headers and 16 palette entries of 4 bytes each; everything read below lies
    // within these 118 bytes.
    ASSERT_GT(r->Size, 54u + 64u);
    const unsigned char* d = r->Data;
    EXPECT_EQ(std::memcmp(d, "BM", 2), 0);
    EXPECT_EQ(Read32(d + 18), 32u);
    // A positive height means the rows are stored bottom up. A top-down bitmap stores it negative,
    // which would read here as a huge number and fail.
    EXPECT_EQ(Read32(d + 22), 32u);
    EXPECT_EQ(d[28] | d[29] << 8, 4) << "bits per pixel";
    const std::uint32_t colours = Read32(d + 46);
    // Zero in this field stands for the full palette of the bit depth, which at 4 bits is also 16.
    EXPECT_TRUE(colours == 16 || colours == 0);
    std::vector<Rgb> palette;
    // Palette entries are stored as blue, green, red and a spare byte, so the offsets run
    // backwards to fill Rgb.
    for (int i = 0; i < 16; ++i) palette.push_back({d[54 + 4 * i + 2], d[54 + 4 * i + 1], d[54 + 4 * i]});
    for (Rgb needed : {Black, Rgb{128, 128, 0}, Rgb{128, 128, 128}, Rgb{255, 255, 0}})
        EXPECT_NE(std::find(palette.begin(), palette.end(), needed), palette.end())
            << needed.r << "," << needed.g << "," << needed.b;
}

TEST(Icon, ShowsAnOliveLouseWithAGreyHeadAndYellowEyesOnBlack)
{
    const Image icon = LoadResourceBmp("MAINICON");
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    for (auto [x, y] : {std::pair{0, 31}, {31, 0}, {31, 31}}) EXPECT_EQ(icon.At(x, y), Black);
    const Rgb olive{128, 128, 0}, grey{128, 128, 128}, yellow{255, 255, 0};
    // Sums of the olive pixels' coordinates, divided by their count below to find the middle of
    // the body.
    double oliveX = 0, oliveY = 0;
    int olives = 0, greys = 0, yellows = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Rgb c = icon.At(x, y);
            if (c == olive) {
                ++olives;
                oliveX += x;
                oliveY += y;
            }
            // The head with its eyes keeps to the upper left quarter.
            if (c == grey || c == yellow) {
                EXPECT_LT(x, 16) << x << "," << y;
                EXPECT_LT(y, 16) << x << "," << y;
                (c == grey ? greys : yellows)++;
            }
        }
    // ASSERT also keeps the two divisions below from dividing by zero.
    ASSERT_GT(olives, 150);
    // The picture's middle is at 15.5, so an average above 16 both ways puts the body towards the
    // lower right, opposite the head.
    EXPECT_GT(oliveX / olives, 16);
    EXPECT_GT(oliveY / olives, 16);
    EXPECT_GT(greys, 20);
    EXPECT_GE(yellows, 2);
    EXPECT_GT(icon.Count(Black), 32 * 32 / 2);
}

}  // namespace
