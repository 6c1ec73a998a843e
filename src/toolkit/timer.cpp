// Timers: deadlines kept by the event loop, fired on its one thread.
#include "timer.h"

TTimer::TTimer(TCustomForm* owner) : TComponent(owner) {}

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

void TTimer::Fire(const std::function<std::uint64_t()>& clock)
{
    // A timer that keeps up takes its next deadline from the last one, so the
    // ticks do not drift. One that has fallen a whole interval behind fires
    // once for all it missed and counts its next interval from the end of this
    // event: one late tick, never a burst, however long the event ran.
    const std::uint64_t interval = std::uint64_t(armedInterval_);
    const bool behind = clock() >= deadline_ + interval;
    deadline_ += interval;
    firing_ = true;
    struct Reset {
        TTimer& timer;
        bool behind;
        const std::function<std::uint64_t()>& clock;
        ~Reset()
        {
            timer.firing_ = false;
            if (behind) timer.deadline_ = clock() + std::uint64_t(timer.armedInterval_);
        }
    } reset{*this, behind, clock};
    if (OnTimer) OnTimer(this);
}
