// Keys of real xkb layouts as the Wayland back end hands them to the game: a
// letter where the layout puts it on a Latin keyboard, the US letter of its
// place on a keyboard of another script, and no change with Shift.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <memory>

#include "backend/wayland/wayland_keys.h"
#include "keys.h"

namespace {

struct Layout {
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                       xkb_context_unref};
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap{nullptr, xkb_keymap_unref};
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state{nullptr, xkb_state_unref};

    explicit Layout(const char* name)
    {
        const xkb_rule_names names{"evdev", "pc105", name, "", ""};
        keymap.reset(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (keymap) state.reset(xkb_state_new(keymap.get()));
    }
    std::uint16_t Key(std::uint32_t key) { return VirtualKeyOf(keymap.get(), state.get(), key); }
};

struct Case {
    const char* layout;
    std::uint32_t key;  // evdev's code
    std::uint16_t expected;
};

TEST(WaylandKeys, LettersFollowALatinLayoutAndKeepTheirUsPlaceInAnotherScript)
{
    const Case cases[] = {
        {"us", KEY_Q, 'Q'},
        {"us", KEY_R, 'R'},
        {"us", KEY_ESC, VK_ESCAPE},
        {"us", KEY_ENTER, VK_RETURN},
        {"us", KEY_KP5, VK_NUMPAD0 + 5},
        {"us", KEY_F12, VK_F1 + 11},
        {"de", KEY_Y, 'Z'},
        {"de", KEY_Z, 'Y'},  // QWERTZ: the layout's letters
        {"ru", KEY_Q, 'Q'},
        {"ru", KEY_R, 'R'},  // Cyrillic: the US places
        {"sk", KEY_2, 0},    // a Slovak letter on a digit's place is no letter key
    };
    for (const Case& c : cases) {
        Layout layout(c.layout);
        if (!layout.state) GTEST_SKIP() << "the xkb layout " << c.layout << " is not installed (xkb-data)";
        EXPECT_EQ(layout.Key(c.key), c.expected) << c.layout << " key " << c.key;
    }
}

TEST(WaylandKeys, ShiftDoesNotChangeTheCode)
{
    Layout layout("us");
    if (!layout.state) GTEST_SKIP() << "the xkb layout us is not installed (xkb-data)";
    xkb_state_update_key(layout.state.get(), KEY_LEFTSHIFT + 8, XKB_KEY_DOWN);
    EXPECT_EQ(layout.Key(KEY_R), 'R');
    EXPECT_EQ(layout.Key(KEY_1), '1');
}

}  // namespace
