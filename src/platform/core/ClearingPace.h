// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace platform {

// Paces the clipboard clearing that answers another program taking the
// clipboard. Such a copy is emptied at once, but a program that takes the
// clipboard straight back (a clipboard manager) would turn that into a busy
// loop: at most one immediate clearing runs per period, and a copy made
// sooner is left to the regular tick, which comes within one period anyway.
class ClearingPace {
public:
    using Clock = std::chrono::steady_clock;

    // Until the period is known, one immediate clearing runs and the ticks
    // do the rest.
    static constexpr Clock::duration unknownPeriod = Clock::duration::max();

    explicit ClearingPace(Clock::duration period = unknownPeriod) : period_(period) {}

    // The period of the ticks that clear the clipboard. The last clearing is
    // kept: the next comes one new period after it. Starting afresh would
    // give a program that takes the clipboard straight back a second
    // immediate clearing on every change of the period.
    void setPeriod(Clock::duration period) { period_ = period; }

    // Whether an immediate clearing may run at `now`; a yes is counted.
    bool allowNow(Clock::time_point now)
    {
        if (cleared_ && now - last_ < period_)
            return false;
        cleared_ = true;
        last_ = now;
        return true;
    }

private:
    Clock::duration period_;
    bool cleared_ = false;
    Clock::time_point last_{};
};

} // namespace platform
