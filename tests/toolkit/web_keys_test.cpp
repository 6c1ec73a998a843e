// A browser's keys as the web back end hands them to the game: a letter where
// a Latin layout puts it, the US letter of its place on a layout of another
// script, the rest by place; and the keys whose browser use the page keeps.
#include <gtest/gtest.h>

#include "backend/web/web_keys.h"
#include "keys.h"

namespace {

TEST(WebKeys, LettersFollowALatinLayoutAndKeepTheirUsPlaceInAnotherScript)
{
    struct Case {
        const char* code;  // KeyboardEvent.code: the place
        const char* key;   // KeyboardEvent.key: what the layout puts there
        std::uint16_t expected;
    };
    const Case cases[] = {
        {"KeyQ", "q", 'Q'},
        {"KeyR", "R", 'R'},  // Shift or Caps Lock: the same key
        {"KeyY", "z", 'Z'},
        {"KeyZ", "y", 'Y'},  // QWERTZ: the layout's letters
        {"KeyQ", "a", 'A'},  // AZERTY
        {"Semicolon", "m", 'M'},
        {"KeyQ", "\xD0\xB9", 'Q'},
        {"KeyR", "\xD0\xBA", 'R'},    // Cyrillic: the US places
        {"KeyM", ",", 0},             // AZERTY's comma on M's place is no letter
        {"Digit2", "\xC4\xBE", '2'},  // a Slovak letter on a digit's place: the digit
        {"Escape", "Escape", VK_ESCAPE},
        {"Enter", "Enter", VK_RETURN},
        {"NumpadEnter", "Enter", VK_RETURN},
        {"Tab", "Tab", VK_TAB},
        {"Space", " ", VK_SPACE},
        {"ArrowLeft", "ArrowLeft", VK_LEFT},
        {"Numpad5", "5", VK_NUMPAD0 + 5},
        {"Numpad5", "Clear", VK_NUMPAD0 + 5},  // Num Lock off: still the place
        {"F1", "F1", VK_F1},
        {"F12", "F12", VK_F1 + 11},
        {"F13", "F13", 0},
        {"MetaLeft", "Meta", 0},
        {"", "Unidentified", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyOf(c.code, c.key), c.expected) << c.code << " " << c.key;
}

TEST(WebKeys, ThePageKeepsFromTheBrowserTheKeysThatMoveTheFocusScrollOrCommandIt)
{
    for (const char* code :
         {"Tab", "Space", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "F1", "F5", "F11"})
        EXPECT_TRUE(KeptFromBrowser(code)) << code;
    for (const char* code : {"Escape", "KeyQ", "Enter", "KeyR", "F13", "Digit1"})
        EXPECT_FALSE(KeptFromBrowser(code)) << code;
}

}  // namespace
