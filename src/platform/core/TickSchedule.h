// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

// Which ticks of a periodic timer are due, counted from a monotonic clock.
// An event loop that was held up delivers one late timeout for many missed
// periods; counting the due ticks from the start lets the timer run every
// missed tick, so a clock made of ticks keeps real time whatever the load.
//
// A timeout runs every tick that is due and not yet run, and at least one:
// a timeout that comes a moment before its period is up (the loop's own
// timing jitters) runs its tick early rather than leaving two for the next.
// So right after a timeout the ticks run are the ticks due, or one more.
class TickSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // With a period of zero or less nothing is caught up: each timeout runs
    // one tick.
    void start(Clock::time_point now, Clock::duration period)
    {
        start_ = now;
        period_ = period;
        run_ = 0;
    }

    // Ticks that have fallen due since start().
    std::int64_t dueAt(Clock::time_point now) const
    {
        if (period_ <= Clock::duration::zero() || now <= start_)
            return 0;
        return (now - start_) / period_;
    }

    // How far a timeout at `now` takes the count: every due tick, at least
    // one more than run so far, never more than one ahead of the due ticks.
    std::int64_t targetAt(Clock::time_point now) const
    {
        if (period_ <= Clock::duration::zero())
            return run_ + 1;
        const std::int64_t due = dueAt(now);
        if (run_ > due)
            return run_;
        return run_ == due ? due + 1 : due;
    }

    // Counts one more tick run if the count is below target. The count moves
    // before the tick runs, so a tick that opens a modal loop (in which
    // timeouts go on arriving) leaves the ticks it was catching up with to
    // the loop inside; none runs twice.
    bool claimBelow(std::int64_t target)
    {
        if (run_ >= target)
            return false;
        ++run_;
        return true;
    }

    // How long from `now` until the tick after those a timeout at `now`
    // runs falls due: when the next timeout is wanted. Zero or less when it
    // is due already.
    Clock::duration untilNextAfter(Clock::time_point now) const
    {
        if (period_ <= Clock::duration::zero())
            return Clock::duration::zero();
        return start_ + (targetAt(now) + 1) * period_ - now;
    }

    std::int64_t run() const { return run_; }

private:
    Clock::time_point start_{};
    Clock::duration period_{};
    std::int64_t run_ = 0;
};

} // namespace platform
