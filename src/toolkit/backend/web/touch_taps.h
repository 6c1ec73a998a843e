// Fingers on a touch screen as the mouse buttons the game knows: a tap is the
// left button where the finger lands, a tap of two fingers the right button.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "../../keys.h"

class TouchTaps {
public:
    // Fingers that land within this many milliseconds of the first are one
    // tap of them all: two fingers never land at the same moment. A single
    // finger held this long presses the left button without waiting for it to
    // lift, so that a shot is not late by the time a tap lasts.
    static constexpr std::uint64_t TogetherMs = 60;

    struct Press {
        bool down = true;  // else the release
        TMouseButton button = mbLeft;
        int x = 0;  // where the first finger landed
        int y = 0;
        friend bool operator==(const Press&, const Press&) = default;
    };

    // A finger lands (identified as the browser names it) or lifts; the
    // presses and releases that follow, in order.
    std::vector<Press> Land(int finger, int x, int y, std::uint64_t now);
    std::vector<Press> Lift(int finger, std::uint64_t now);
    // The browser took the fingers away (a gesture of its own): what is
    // pressed is released, a tap not yet told is forgotten.
    std::vector<Press> Cancel();
    // When the tap being gathered must be told even if no finger moves: the
    // deadline for Expire, or none.
    std::optional<std::uint64_t> Deadline() const;
    std::vector<Press> Expire(std::uint64_t now);
    // No finger is down: the next to land begins a tap.
    bool Idle() const { return state_ == State::Idle; }

private:
    enum class State { Idle, Gathering, Left, Right };
    State state_ = State::Idle;
    std::vector<int> fingers_;  // down now
    std::uint64_t landed_ = 0;  // when the first finger of the tap landed
    int x_ = 0;
    int y_ = 0;
    Press Told(bool down, TMouseButton button) const { return Press{down, button, x_, y_}; }
};
