// Timers: deadlines kept by the event loop, fired on its one thread.
#include "timer.h"

TTimer::TTimer(TForm* owner) : TComponent(owner) {}

TTimer::~TTimer() = default;

void TTimer::Synchronize(std::uint64_t now)
{
    if (!Enabled || Interval <= 0) {
        armed_ = false;
        return;
    }
    // A newly enabled timer, or a new interval, counts from now.
    if (!armed_ || armedInterval_ != Interval) {
        armed_ = true;
        armedInterval_ = Interval;
        deadline_ = now + std::uint64_t(Interval);
    }
}

void TTimer::Fire(std::uint64_t now)
{
    // The next deadline follows the last one, not the moment of firing, so the
    // ticks do not drift; a loop held up for longer than an interval skips the
    // ticks it missed instead of firing them in a burst.
    deadline_ += std::uint64_t(armedInterval_);
    if (deadline_ <= now) deadline_ = now + std::uint64_t(armedInterval_);
    if (!OnTimer) return;
    firing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{firing_};
    OnTimer(this);
}
