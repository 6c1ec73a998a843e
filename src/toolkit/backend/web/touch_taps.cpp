// Fingers on a touch screen as mouse buttons.
#include "touch_taps.h"

#include <algorithm>

std::vector<TouchTaps::Press> TouchTaps::Land(int finger, int x, int y, std::uint64_t now)
{
    // The deadline is settled before the finger counts: after a first landing at 1000, a second at
    // 1059 makes a right press, but at 1060 the left press is told here and the second finger adds
    // nothing.
    std::vector<Press> told = Expire(now);
    if (std::find(fingers_.begin(), fingers_.end(), finger) != fingers_.end()) return told;
    fingers_.push_back(finger);
    if (state_ == State::Idle) {
        state_ = State::Gathering;
        landed_ = now;
        x_ = x;
        y_ = y;
    } else if (state_ == State::Gathering) {
        // A second finger in time: the right button, pressed now, where the first one landed.
        state_ = State::Right;
        told.push_back(Told(true, mbRight));
    }
    // Fingers that come later belong to no tap: the one pressed goes on.
    return told;
}

std::vector<TouchTaps::Press> TouchTaps::Lift(int finger, std::uint64_t now)
{
    std::vector<Press> told = Expire(now);
    const auto it = std::find(fingers_.begin(), fingers_.end(), finger);
    if (it == fingers_.end()) return told;
    fingers_.erase(it);
    // The button stays down until the last finger lifts, whichever finger landed first.
    if (!fingers_.empty()) return told;
    switch (state_) {
        // Lifted before the deadline, so no press was told yet: press and release go out together.
        case State::Gathering:
            told.push_back(Told(true, mbLeft));
            told.push_back(Told(false, mbLeft));
            break;
        case State::Left:
            told.push_back(Told(false, mbLeft));
            break;
        case State::Right:
            told.push_back(Told(false, mbRight));
            break;
        case State::Idle:
            break;
    }
    state_ = State::Idle;
    return told;
}

// Clearing the fingers too means a later Lift of one of them tells nothing, so no button is
// released twice.
std::vector<TouchTaps::Press> TouchTaps::Cancel()
{
    std::vector<Press> told;
    if (state_ == State::Left) told.push_back(Told(false, mbLeft));
    if (state_ == State::Right) told.push_back(Told(false, mbRight));
    state_ = State::Idle;
    fingers_.clear();
    return told;
}

std::optional<std::uint64_t> TouchTaps::Deadline() const
{
    if (state_ != State::Gathering) return std::nullopt;
    return landed_ + TogetherMs;
}

// Leaving Gathering makes the left press go out once, however often this is called.
std::vector<TouchTaps::Press> TouchTaps::Expire(std::uint64_t now)
{
    if (state_ != State::Gathering || now < landed_ + TogetherMs) return {};
    state_ = State::Left;
    return {Told(true, mbLeft)};
}
