// A Wayland key as the game's handlers see it: xkbcommon's keymap turned
// into the virtual-key codes of keys.h.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>

// The virtual-key code of the evdev key `key` in the keymap's layout that
// `state` has active, or 0. A letter key of a layout without Latin letters
// keeps the letter of its place on a US keyboard; on a Latin layout a letter is
// where the layout puts it. Shift and the other levels do not change the code.
std::uint16_t VirtualKeyOf(xkb_keymap* keymap, xkb_state* state, std::uint32_t key);
