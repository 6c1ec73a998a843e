// Pointers and the icon read from the program's resources, and the random numbers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cursors.h"
#include "random.h"

namespace {

// A text pointer of 32 rows of '.', with a first line and rows changed as given.
std::string TextCursor(const std::string& first, int rows = 32)
{
    std::string text = first + "\n";
    for (int y = 0; y < rows; ++y) text += std::string(32, '.') + "\n";
    return text;
}

TEST(Cursors, DamagedTextPointersAreRefusedWithTheLoadError)
{
    std::string badCharacter = TextCursor("hotspot 1 1");
    badCharacter[20] = '#';
    std::string shortRow = TextCursor("hotspot 1 1");
    shortRow.erase(20, 1);
    const std::vector<std::pair<const char*, std::string>> cases{
        {"empty", ""},
        {"no hot spot line", TextCursor("crosshair")},
        {"hot spot outside", TextCursor("hotspot 40 1")},
        {"hot spot with more after it", TextCursor("hotspot 1 1 2")},
        {"31 rows", TextCursor("hotspot 1 1", 31)},
        {"33 rows", TextCursor("hotspot 1 1", 33)},
        {"a character it does not know", badCharacter},
        {"a row one short", shortRow},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        EXPECT_THROW(LoadCursorFromMemory(text.data(), text.size(), "bad"), ELoadError);
    }
    const std::string good = TextCursor("hotspot 1 1");
    EXPECT_NO_THROW(LoadCursorFromMemory(good.data(), good.size(), "good"));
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

// A recorded game relies on every step of the generator: SplitMix64 as published
// (its first output from state 0), then the top 32 bits scaled to the range.
TEST_F(RandomNumbers, SeededGeneratorIsSplitMix64ScaledByItsTopBits)
{
    TSeededRandom reference(0);
    EXPECT_EQ(reference.Next64(), 0xE220A8397B1DCDAFull);
    TSeededRandom scaled(0);
    EXPECT_EQ(scaled.Next(10), 8) << "0xE220A839 * 10 >> 32";
    TSeededRandom a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Next(768), b.Next(768));
    EXPECT_EQ(a.Next(0), 0);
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
