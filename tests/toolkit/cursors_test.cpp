// Pointers read from text, and the pointer and icon read from the program's resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cursors.h"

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

// The crosshair's shape is checked with the resources; here the toolkit finds
// it and the icon by name, and refuses a name it does not hold.
TEST(Cursors, ResourcesLoadByNameAndAnUnknownNameIsRefused)
{
    const TCursorImage cross = LoadCursorFromResource("KURZOR1");
    EXPECT_EQ(cross.HotX, 16);
    EXPECT_EQ(cross.HotY, 16);
    EXPECT_EQ(cross.At(16, 16), TCursorImage::Black) << "the hot spot lies where the bars cross";
    EXPECT_EQ(cross.At(0, 0), TCursorImage::Clear);
    const TBitmap icon = LoadIconFromResource("MAINICON");
    EXPECT_EQ(icon.Width(), 32);
    EXPECT_EQ(icon.Height(), 32);
    EXPECT_THROW(LoadCursorFromResource("NO_SUCH_CURSOR"), ELoadError);
    EXPECT_THROW(LoadIconFromResource("NO_SUCH_ICON"), ELoadError);
}

}  // namespace
