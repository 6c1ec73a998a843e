/*
 * Turns a seat's key events into the game's key presses and times the repeats of a held key.
 * Keymap compiles the compositor's text into a keymap and a state, and Key needs both to find a
 * key's code. Modifiers feeds the state, from which Shift reads what a press or a repeat carries.
 * Key sets a deadline that RepeatDue tests against the same millisecond clock.
 */
#include "seat_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client-protocol.h>

#include <algorithm>
#include <cstring>

#include "wayland_keys.h"

void SeatKeyboard::Forget()
{
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    state_ = nullptr;
    keymap_ = nullptr;
    repeatKey_ = 0;
}

void SeatKeyboard::Keymap(std::uint32_t format, int fd, std::uint32_t size)
{
    Forget();
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            // The text may or may not end with its NUL within `size`.
            const char* chars = static_cast<const char*>(text);
            keymap_ = xkb_keymap_new_from_buffer(context_, chars, strnlen(chars, size),
                                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
        }
        if (keymap_) state_ = xkb_state_new(keymap_);
        // Keymap and state are held together or not at all, so testing state_ is enough elsewhere.
        if (!state_) Forget();
    }
    if (fd >= 0) close(fd);
}

void SeatKeyboard::Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                             std::uint32_t group)
{
    if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

TShiftState SeatKeyboard::Shift() const
{
    if (!state_) return 0;
    TShiftState shift = 0;
    // xkb answers -1 for a modifier the keymap lacks, hence the test for more than 0.
    if (xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0)
        shift |= ssShift;
    if (xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0)
        shift |= ssCtrl;
    if (xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0) shift |= ssAlt;
    return shift;
}

std::optional<SeatKeyboard::Press> SeatKeyboard::Key(std::uint32_t key, bool down, std::uint64_t now)
{
    if (!down) {
        if (repeatKey_ == key) repeatKey_ = 0;
        return std::nullopt;
    }
    if (!state_) return std::nullopt;
    const std::uint16_t code = VirtualKeyOf(keymap_, state_, key);
    if (code == 0) return std::nullopt;
    // A new press ends the repeating of the one before, as on a desktop.
    repeatKey_ = 0;
    // xkb counts keys from 8, evdev from 0.
    if (repeatRate_ > 0 && xkb_keymap_key_repeats(keymap_, key + 8)) {
        repeatKey_ = key;
        repeatCode_ = code;
        repeatAt_ = now + std::uint64_t(repeatDelay_);
    }
    return Press{code, Shift(), false};
}

void SeatKeyboard::RepeatInfo(int rate, int delay)
{
    repeatRate_ = std::max(rate, 0);
    repeatDelay_ = std::max(delay, 0);
    if (repeatRate_ == 0) repeatKey_ = 0;
}

std::optional<SeatKeyboard::Press> SeatKeyboard::RepeatDue(std::uint64_t now)
{
    if (!repeatKey_ || repeatAt_ > now) return std::nullopt;
    // repeatKey_ is set only at a rate above 0 and cleared when the rate becomes 0, so the divisor
    // is never 0.
    const std::uint64_t period = std::max<std::uint64_t>(1000 / std::uint64_t(repeatRate_), 1);
    repeatAt_ += period;
    // At 25 a second the period is 40 ms: a repeat due at 1600 but fetched at 1900 would move to
    // 1640, already past, so the next is due at 1940.
    if (repeatAt_ <= now) repeatAt_ = now + period;
    return Press{repeatCode_, Shift(), true};
}
