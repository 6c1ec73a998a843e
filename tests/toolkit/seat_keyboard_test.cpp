// A Wayland seat's keyboard as the back end keeps it: a keyboard without a
// keymap, or with one that does not compile, is ignored until a usable keymap
// comes, and a held key repeats after the compositor's delay at its rate, in
// time the test lets pass.
#include "backend/wayland/seat_keyboard.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client-protocol.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Context {
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                       xkb_context_unref};
};

// The text of the US layout's keymap, as a compositor sends it.
std::string UsKeymap(xkb_context* context)
{
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return {};
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    std::string result = text ? text : "";
    std::free(text);
    xkb_keymap_unref(keymap);
    return result;
}

// A file of `text` and its terminating NUL, as the compositor hands it over.
int KeymapFile(const std::string& text)
{
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd >= 0 && write(fd, text.c_str(), text.size() + 1) != ssize_t(text.size() + 1)) {
        close(fd);
        return -1;
    }
    return fd;
}

void SendKeymap(SeatKeyboard& keys, const std::string& text)
{
    keys.Keymap(WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, KeymapFile(text), std::uint32_t(text.size() + 1));
}

class SeatKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        us = UsKeymap(context.context.get());
        ASSERT_FALSE(us.empty()) << "xkbcommon has no US layout here";
    }

    // A press of R at `at`, with what it gave the game.
    std::optional<SeatKeyboard::Press> PressR(std::uint64_t at) { return keys.Key(KEY_R, true, at); }

    Context context;
    std::string us;
    SeatKeyboard keys{context.context.get()};
};

TEST_F(SeatKeyboardTest, KeysOfAKeyboardWithoutAUsableKeymapAreIgnoredUntilOneComes)
{
    struct Case {
        const char* what;
        std::uint32_t format;
        std::string text;
    };
    const Case cases[] = {
        {"no keymap", WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP, ""},
        {"an empty keymap", WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, ""},
        {"a keymap that does not compile", WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, "xkb_keymap { not a keymap"},
        {"half a keymap", WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, us.substr(0, us.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A keyboard that had a usable keymap, then got this one instead.
        SendKeymap(keys, us);
        ASSERT_TRUE(PressR(0));
        const int fd = KeymapFile(c.text);
        ASSERT_GE(fd, 0);
        keys.Keymap(c.format, fd, c.text.empty() ? 0 : std::uint32_t(c.text.size() + 1));
        EXPECT_FALSE(keys.Usable());
        EXPECT_EQ(keys.NextRepeat(), 0u) << "the key held under the old keymap still repeats";
        // Modifiers and keys before a keymap: the compositor may send both.
        keys.Modifiers(1, 0, 0, 0);
        EXPECT_EQ(keys.Shift(), 0u);
        EXPECT_FALSE(PressR(10));
        EXPECT_FALSE(keys.Key(KEY_R, false, 20));
        EXPECT_FALSE(keys.RepeatDue(100000));
        // The usable keymap that comes after.
        SendKeymap(keys, us);
        ASSERT_TRUE(keys.Usable());
        const auto press = PressR(30);
        ASSERT_TRUE(press);
        EXPECT_EQ(press->key, 'R');
        EXPECT_FALSE(press->repeat);
        keys.Key(KEY_R, false, 40);
    }
}

TEST_F(SeatKeyboardTest, PressesCarryTheModifiersTheCompositorTracks)
{
    SendKeymap(keys, us);
    // Shift is the first modifier of a keymap, Control the third.
    keys.Modifiers(1u << 0 | 1u << 2, 0, 0, 0);
    const auto press = PressR(0);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->key, 'R') << "Shift changed the key";
    EXPECT_EQ(press->shift, ssShift | ssCtrl);
    keys.Modifiers(0, 0, 0, 0);
    EXPECT_EQ(keys.Shift(), 0u);
}

TEST_F(SeatKeyboardTest, AHeldKeyRepeatsAfterTheDelayAtTheRateAndStopsWhenReleased)
{
    SendKeymap(keys, us);
    keys.RepeatInfo(25, 600);
    ASSERT_TRUE(PressR(1000));
    EXPECT_EQ(keys.NextRepeat(), 1600u);
    EXPECT_FALSE(keys.RepeatDue(1599));
    for (std::uint64_t at : {1600u, 1640u, 1680u}) {
        SCOPED_TRACE(at);
        EXPECT_FALSE(keys.RepeatDue(at - 1));
        const auto repeat = keys.RepeatDue(at);
        ASSERT_TRUE(repeat);
        EXPECT_EQ(repeat->key, 'R');
        EXPECT_TRUE(repeat->repeat);
    }
    // A program that was busy for seconds gets one repeat, not all it missed.
    ASSERT_TRUE(keys.RepeatDue(5000));
    EXPECT_FALSE(keys.RepeatDue(5000));
    EXPECT_EQ(keys.NextRepeat(), 5040u);
    // Another key let go leaves the held one repeating; its own release stops it.
    keys.Key(KEY_Q, false, 5010);
    EXPECT_EQ(keys.NextRepeat(), 5040u);
    keys.Key(KEY_R, false, 5020);
    EXPECT_EQ(keys.NextRepeat(), 0u);
    EXPECT_FALSE(keys.RepeatDue(100000));
}

TEST_F(SeatKeyboardTest, WhatEndsOrPreventsARepeat)
{
    struct Case {
        const char* what;
        int rate;
        std::uint32_t key;
        void (*then)(SeatKeyboard&);  // after the press, before the delay is up
        std::uint16_t repeats;        // the key that repeats, or 0
    };
    const Case cases[] = {
        {"a compositor that asks for no repeat", 0, KEY_R, nullptr, 0},
        {"a modifier key", 25, KEY_LEFTSHIFT, nullptr, 0},
        {"the keyboard left the window", 25, KEY_R, [](SeatKeyboard& k) { k.StopRepeat(); }, 0},
        {"the repeat switched off while held", 25, KEY_R, [](SeatKeyboard& k) { k.RepeatInfo(0, 600); }, 0},
        {"another key pressed", 25, KEY_R, [](SeatKeyboard& k) { k.Key(KEY_Q, true, 100); }, 'Q'},
        {"the keymap replaced", 25, KEY_R,
         [](SeatKeyboard& k) { k.Keymap(WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP, -1, 0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SendKeymap(keys, us);
        keys.RepeatInfo(c.rate, 600);
        keys.Key(c.key, true, 0);
        if (c.then) c.then(keys);
        const auto repeat = keys.RepeatDue(10000);
        EXPECT_EQ(repeat ? repeat->key : 0, c.repeats);
        keys.Key(c.key, false, 20000);
        keys.Key(KEY_Q, false, 20000);
    }
}

}  // namespace
