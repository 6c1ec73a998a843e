// One seat's keyboard as a Wayland compositor describes it: its keymap, which
// may be missing or may not compile, its modifiers, and the repeating of a held
// key, which Wayland leaves to the client. It touches no connection: the back
// end hands it what the compositor sent, with the time, so that a test can feed
// it a seat of any kind and let time pass.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>

#include "../../keys.h"

class SeatKeyboard {
public:
    explicit SeatKeyboard(xkb_context* context) : context_(context) {}
    ~SeatKeyboard() { Forget(); }
    SeatKeyboard(const SeatKeyboard&) = delete;
    SeatKeyboard& operator=(const SeatKeyboard&) = delete;

    // The keymap the compositor sent: `size` bytes of `fd`, which this closes,
    // in `format` (wl_keyboard's). A keyboard without a keymap, or with one
    // that does not compile, has its keys ignored until a usable one comes.
    void Keymap(std::uint32_t format, int fd, std::uint32_t size);
    bool Usable() const { return state_ != nullptr; }
    // The keyboard went: its keymap with it.
    void Forget();
    // The state of the modifiers, as the compositor tracks it.
    void Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    // Shift, Ctrl and Alt as they are now.
    TShiftState Shift() const;

    // A key of the game (keys.h) that went down, as a key-down shows it.
    struct Press {
        std::uint16_t key = 0;
        TShiftState shift = 0;
        bool repeat = false;
    };
    // The evdev key `key` went down or up at `now` (milliseconds): a press of
    // a key the game knows, or none.
    std::optional<Press> Key(std::uint32_t key, bool down, std::uint64_t now);
    // Repeats per second (0: none) and the delay before the first, in ms.
    void RepeatInfo(int rate, int delay);
    // The keyboard left the window or came to one: what was held repeats no more.
    void StopRepeat() { repeatKey_ = 0; }
    // When the held key repeats next, or 0 when none is held.
    std::uint64_t NextRepeat() const { return repeatKey_ ? repeatAt_ : 0; }
    // The repeat due by `now`, if one is: one at a time, and a program that was
    // busy does not get the repeats it missed all at once.
    std::optional<Press> RepeatDue(std::uint64_t now);

private:
    xkb_context* context_;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    // What a compositor that says nothing of repeating would have.
    int repeatRate_ = 25;
    int repeatDelay_ = 600;
    std::uint32_t repeatKey_ = 0;  // the key repeating, evdev's code, or 0
    std::uint16_t repeatCode_ = 0;
    std::uint64_t repeatAt_ = 0;
};
