// A timer whose event runs on the one thread of the event loop.
#pragma once

#include <cstdint>
#include <functional>

#include "controls.h"

// The loop keeps an absolute deadline for every enabled timer (next += Interval),
// so ticks do not drift; a timer a whole interval behind fires once and counts
// on from the end of that event. Clearing Enabled stops further events at once,
// even one that is already due.
class TTimer : public TComponent {
public:
    explicit TTimer(TCustomForm* owner);
    ~TTimer() override;

    int Interval = 1000;  // milliseconds
    bool Enabled = true;
    TNotifyEvent OnTimer;

    // Used by the loop: arms, disarms and fires against the clock in milliseconds.
    // A timer whose event is running is not due again until the event returns,
    // even when the event runs a modal loop.
    void Synchronize(std::uint64_t now);
    bool Armed() const { return Enabled && Interval > 0 && armed_ && !firing_; }
    bool Due(std::uint64_t now) const { return Armed() && now >= deadline_; }
    std::uint64_t Deadline() const { return deadline_; }
    // `clock` is read before the event and again after it returns.
    void Fire(const std::function<std::uint64_t()>& clock);

private:
    bool armed_ = false;
    bool firing_ = false;
    int armedInterval_ = 0;
    std::uint64_t deadline_ = 0;
};
