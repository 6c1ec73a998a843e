/*
 * Turns an evdev key into a virtual-key code in a fixed order of attempts, the first match
 * winning. The keypad is matched by place alone; other keys go through the keymap to the symbol
 * they give unshifted in the active layout. Letters, digits and function keys are then mapped by
 * range, and other known symbols by NamedKey. A symbol beyond ASCII that none of these took falls
 * back on the key's place. Throughout, 0 means no code, so each helper's 0 lets the next attempt
 * run.
 */
#include "wayland_keys.h"

#include <linux/input-event-codes.h>

#include "../../keys.h"

namespace {

// Where a US keyboard has A to Z.
constexpr std::uint32_t LetterPlaces[26] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                            KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                            KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};

// The keypad by its place: what its keys give depends on Num Lock.
std::uint16_t KeypadKey(std::uint32_t key)
{
    switch (key) {
        case KEY_KP0:
            return VK_NUMPAD0;
        case KEY_KP1:
            return VK_NUMPAD0 + 1;
        case KEY_KP2:
            return VK_NUMPAD0 + 2;
        case KEY_KP3:
            return VK_NUMPAD0 + 3;
        case KEY_KP4:
            return VK_NUMPAD0 + 4;
        case KEY_KP5:
            return VK_NUMPAD0 + 5;
        case KEY_KP6:
            return VK_NUMPAD0 + 6;
        case KEY_KP7:
            return VK_NUMPAD0 + 7;
        case KEY_KP8:
            return VK_NUMPAD0 + 8;
        case KEY_KP9:
            return VK_NUMPAD0 + 9;
        case KEY_KPASTERISK:
            return VK_MULTIPLY;
        case KEY_KPPLUS:
            return VK_ADD;
        case KEY_KPMINUS:
            return VK_SUBTRACT;
        case KEY_KPDOT:
            return VK_DECIMAL;
        case KEY_KPSLASH:
            return VK_DIVIDE;
        case KEY_KPENTER:
            return VK_RETURN;
        default:
            return 0;
    }
}

// Codes for symbols outside the contiguous ranges VirtualKeyOf maps by arithmetic. Left and right
// modifiers share one code, and the level-3 shift (AltGr) counts as Alt.
std::uint16_t NamedKey(xkb_keysym_t sym)
{
    switch (sym) {
        case XKB_KEY_BackSpace:
            return VK_BACK;
        case XKB_KEY_Tab:
        case XKB_KEY_ISO_Left_Tab:
            return VK_TAB;
        case XKB_KEY_Return:
            return VK_RETURN;
        case XKB_KEY_Shift_L:
        case XKB_KEY_Shift_R:
            return VK_SHIFT;
        case XKB_KEY_Control_L:
        case XKB_KEY_Control_R:
            return VK_CONTROL;
        case XKB_KEY_Alt_L:
        case XKB_KEY_Alt_R:
        case XKB_KEY_ISO_Level3_Shift:
            return VK_MENU;
        case XKB_KEY_Pause:
            return VK_PAUSE;
        case XKB_KEY_Caps_Lock:
            return VK_CAPITAL;
        case XKB_KEY_Escape:
            return VK_ESCAPE;
        case XKB_KEY_space:
            return VK_SPACE;
        case XKB_KEY_Prior:
            return VK_PRIOR;
        case XKB_KEY_Next:
            return VK_NEXT;
        case XKB_KEY_End:
            return VK_END;
        case XKB_KEY_Home:
            return VK_HOME;
        case XKB_KEY_Left:
            return VK_LEFT;
        case XKB_KEY_Up:
            return VK_UP;
        case XKB_KEY_Right:
            return VK_RIGHT;
        case XKB_KEY_Down:
            return VK_DOWN;
        case XKB_KEY_Insert:
            return VK_INSERT;
        case XKB_KEY_Delete:
            return VK_DELETE;
        default:
            return 0;
    }
}

}  // namespace

std::uint16_t VirtualKeyOf(xkb_keymap* keymap, xkb_state* state, std::uint32_t key)
{
    if (const std::uint16_t keypad = KeypadKey(key)) return keypad;
    // xkb numbers keys from 8 on, evdev from 0.
    const xkb_keycode_t code = key + 8;
    // The layout comes from the state because the compositor's group may switch it; the level is
    // fixed at 0 below, so that Shift held down leaves a key's code unchanged.
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state, code);
    const xkb_keysym_t* syms = nullptr;
    // A keycode the keymap does not have yields an invalid layout, and a key may have no symbol at
    // level 0; syms[0] may be read only past both checks.
    if (layout == XKB_LAYOUT_INVALID || xkb_keymap_key_get_syms_by_level(keymap, code, layout, 0, &syms) < 1)
        return 0;
    const xkb_keysym_t sym = syms[0];
    // The letter follows the layout, not the place: on a French AZERTY layout KEY_Q gives the
    // symbol a, so the code is 'A'.
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return std::uint16_t('A' + (sym - XKB_KEY_a));
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return std::uint16_t('A' + (sym - XKB_KEY_A));
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return std::uint16_t('0' + (sym - XKB_KEY_0));
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12) return std::uint16_t(VK_F1 + (sym - XKB_KEY_F1));
    if (const std::uint16_t named = NamedKey(sym)) return named;
    // A letter of another script on a letter's place: the US letter there.
    if (xkb_keysym_to_utf32(sym) >= 0x80)
        for (int i = 0; i < 26; ++i)
            if (LetterPlaces[i] == key) return std::uint16_t('A' + i);
    // With a Russian layout KEY_A gives U+0444, past 0x80, and the loop answers 'A'. A German
    // layout's U+00F6 sits on KEY_SEMICOLON, which is no letter's place, and ends here.
    return 0;
}
