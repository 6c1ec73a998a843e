// Pointers and icons read from the program's resources, and the random numbers.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "cursors.h"
#include "random.h"

namespace {

// A Windows cursor file of 32 x 32 one-bit pixels, every pixel transparent but
// those given: black, white (light) and inverting ones, hot spot as given.
std::vector<unsigned char> CursorFile(int hotX, int hotY, std::vector<std::pair<int, int>> black,
                                      std::vector<std::pair<int, int>> white,
                                      std::vector<std::pair<int, int>> invert)
{
    std::vector<unsigned char> f;
    const auto u16 = [&f](unsigned v) {
        f.push_back(v & 0xFF);
        f.push_back((v >> 8) & 0xFF);
    };
    const auto u32 = [&](unsigned v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    u16(0), u16(2), u16(1);  // a cursor file with one picture
    f.push_back(32), f.push_back(32), f.push_back(2), f.push_back(0);
    u16(unsigned(hotX)), u16(unsigned(hotY));
    u32(40 + 8 + 128 + 128), u32(22);
    u32(40), u32(32), u32(64), u16(1), u16(1), u32(0), u32(256), u32(0), u32(0), u32(2), u32(0);
    u32(0x000000), u32(0xFFFFFF);  // palette: black, white
    std::vector<unsigned char> colour(128, 0), mask(128, 0xFF);
    const auto set = [](std::vector<unsigned char>& plane, int x, int y, bool on) {
        const std::size_t byte = std::size_t(31 - y) * 4 + std::size_t(x / 8);  // bottom-up rows
        const unsigned char bit = (unsigned char)(0x80 >> (x % 8));
        plane[byte] = on ? (unsigned char)(plane[byte] | bit) : (unsigned char)(plane[byte] & ~bit);
    };
    for (auto [x, y] : black) set(mask, x, y, false);
    for (auto [x, y] : white) set(mask, x, y, false), set(colour, x, y, true);
    for (auto [x, y] : invert) set(colour, x, y, true);
    f.insert(f.end(), colour.begin(), colour.end());
    f.insert(f.end(), mask.begin(), mask.end());
    return f;
}

TEST(Cursors, CursorFileGivesItsPixelsAndHotSpot)
{
    const auto file = CursorFile(16, 15, {{0, 0}, {31, 31}}, {{1, 0}}, {{2, 0}});
    const TCursorImage image = LoadCursorFromMemory(file.data(), file.size(), "test.cur");
    EXPECT_EQ(image.Width, 32);
    EXPECT_EQ(image.Height, 32);
    EXPECT_EQ(image.HotX, 16);
    EXPECT_EQ(image.HotY, 15);
    EXPECT_EQ(image.At(0, 0), TCursorImage::Black);
    EXPECT_EQ(image.At(31, 31), TCursorImage::Black) << "rows are stored bottom-up";
    EXPECT_EQ(image.At(1, 0), TCursorImage::White);
    EXPECT_EQ(image.At(2, 0), TCursorImage::Invert);
    EXPECT_EQ(image.At(3, 0), TCursorImage::Clear);
    EXPECT_EQ(image.At(0, 31), TCursorImage::Clear);
}

TEST(Cursors, DamagedCursorFilesAreRefusedWithTheLoadError)
{
    const auto good = CursorFile(0, 0, {}, {}, {});
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"cut short", std::vector<unsigned char>(good.begin(), good.begin() + 100)});
    auto icon = good;
    icon[2] = 1;
    cases.push_back({"an icon, not a cursor", icon});
    auto farOffset = good;
    farOffset[18] = 0xFF, farOffset[19] = 0xFF, farOffset[20] = 0xFF, farOffset[21] = 0x7F;
    cases.push_back({"picture beyond the end", farOffset});
    auto wide = good;
    wide[22 + 4] = 64;
    cases.push_back({"not 32 x 32", wide});
    const std::string text = "hotspot 40 1\n" + std::string(33 * 32, '.');
    cases.push_back({"text with a bad hot spot", std::vector<unsigned char>(text.begin(), text.end())});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(LoadCursorFromMemory(c.bytes.data(), c.bytes.size(), "bad.cur"), ELoadError);
    }
}

TEST(Cursors, TextCursorReadsRowsAndHotSpot)
{
    std::string text = "hotspot 3 4\n";
    for (int y = 0; y < 32; ++y) text += std::string(y == 4 ? "XO~" : "...") + std::string(29, '.') + "\n";
    const TCursorImage image = LoadCursorFromMemory(text.data(), text.size(), "text");
    EXPECT_EQ(image.HotX, 3);
    EXPECT_EQ(image.HotY, 4);
    EXPECT_EQ(image.At(0, 4), TCursorImage::Black);
    EXPECT_EQ(image.At(1, 4), TCursorImage::White);
    EXPECT_EQ(image.At(2, 4), TCursorImage::Invert);
    EXPECT_EQ(image.At(0, 3), TCursorImage::Clear);
}

TEST(Cursors, TheCrosshairResource)
{
    const TCursorImage cross = LoadCursorFromResource("KURZOR1");
    EXPECT_EQ(cross.HotX, 16);
    EXPECT_EQ(cross.HotY, 16);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(cross.At(15, i), TCursorImage::Black) << "vertical bar, row " << i;
        EXPECT_EQ(cross.At(i, 16), TCursorImage::Black) << "horizontal bar, column " << i;
    }
    EXPECT_EQ(cross.At(0, 0), TCursorImage::Clear);
    EXPECT_EQ(cross.At(8, 13), TCursorImage::Black) << "inner ring";
    EXPECT_THROW(LoadCursorFromResource("NO_SUCH_CURSOR"), ELoadError);
}

TEST(Cursors, TheWindowIcon)
{
    const TBitmap icon = LoadIconFromResource("MAINICON");
    EXPECT_EQ(icon.Width(), 32);
    EXPECT_EQ(icon.Height(), 32);
    EXPECT_THROW(LoadIconFromResource("NO_SUCH_ICON"), ELoadError);
}

TEST(Cursors, IconFileOfSixteenColours)
{
    // A 2 x 2 icon, 4 bits a pixel: red, green / blue, and a masked pixel.
    std::vector<unsigned char> f;
    const auto u16 = [&f](unsigned v) {
        f.push_back(v & 0xFF);
        f.push_back((v >> 8) & 0xFF);
    };
    const auto u32 = [&](unsigned v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    u16(0), u16(1), u16(1);
    f.push_back(2), f.push_back(2), f.push_back(16), f.push_back(0);
    u16(1), u16(4), u32(40 + 64 + 8 + 8), u32(22);
    u32(40), u32(2), u32(4), u16(1), u16(4), u32(0), u32(0), u32(0), u32(0), u32(16), u32(0);
    for (unsigned i = 0; i < 16; ++i) u32(i == 1 ? 0xFF0000 : i == 2 ? 0x00FF00 : i == 3 ? 0x0000FF : 0);
    u32(0x30);  // bottom row, high nibble first: blue, then index 0 under the mask
    u32(0x12);  // top row: red, green
    u32(0x40);  // AND mask, bottom row: the second pixel shows the screen
    u32(0x00);
    const TBitmap icon = LoadIconFromMemory(f.data(), f.size(), "test.ico");
    ASSERT_EQ(icon.Width(), 2);
    ASSERT_EQ(icon.Height(), 2);
    EXPECT_EQ(icon.Pixel(0, 0), clRed);
    EXPECT_EQ(icon.Pixel(1, 0), MakeColor(0, 255, 0));
    EXPECT_EQ(icon.Pixel(0, 1), clBlue);
    EXPECT_EQ(icon.Pixel(1, 1), clBlack);
}

// --- random numbers

class RandomNumbers : public ::testing::Test {
protected:
    void TearDown() override { SetRandomSource({}); }
};

TEST_F(RandomNumbers, StayInRangeAndCoverIt)
{
    Randomize();
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int r = Random(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(0), 0);
}

TEST_F(RandomNumbers, RandomizeSeedsFromTheClock)
{
    Randomize();
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random(1000000));
    Randomize();
    std::vector<int> second;
    for (int i = 0; i < 20; ++i) second.push_back(Random(1000000));
    EXPECT_NE(first, second);
}

TEST_F(RandomNumbers, ScriptedSourceAnswersInOrderAndIsCheckedAgainstTheRange)
{
    std::vector<int> asked;
    std::vector<int> script = {3, 0, 9};
    std::size_t next = 0;
    SetRandomSource([&](int n) {
        asked.push_back(n);
        return script[next++];
    });
    EXPECT_EQ(Random(4), 3);
    EXPECT_EQ(Random(2), 0);
    EXPECT_THROW(Random(5), std::out_of_range) << "9 cannot come from Random(5)";
    EXPECT_EQ(asked, (std::vector<int>{4, 2, 5}));

    SetRandomSource({});
    EXPECT_LT(Random(3), 3);
}

}  // namespace
