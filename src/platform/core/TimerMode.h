// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace platform {

class Timer;

using TimerClock = std::chrono::steady_clock;

// Whether timers run on their own. Tests move time themselves: timers
// defined while this is set never start on their own, and tick only when
// fired.
bool timersDrivenByHand();
void setTimersDrivenByHand(bool byHand);

// The clock the timers read: the monotonic clock, unless a test puts in
// one of its own (null puts the monotonic clock back), which the timers'
// timeouts then read as they arrive.
using TimerTimeSource = TimerClock::time_point (*)();
TimerClock::time_point timerNow();
void setTimerTimeSource(TimerTimeSource source);

// One tick of the timer now, handled exactly as one from the clock.
void fire(Timer& timer);
// What a timeout does: runs the ticks due by `now` that have not run, at
// least one. The clock's timeouts run it with the time they arrive;
// benchmarks with times of their own.
void catchUp(Timer& timer, TimerClock::time_point now);

// The period of the timer whose tick runs now; zero outside every tick.
// What a tick does can keep its pace (the clipboard clearing does).
TimerClock::duration runningTickPeriod();

// Marks a tick of a timer of this period as running, for its lifetime.
class TickInProgress {
public:
    explicit TickInProgress(TimerClock::duration period);
    ~TickInProgress();
    TickInProgress(const TickInProgress&) = delete;
    TickInProgress& operator=(const TickInProgress&) = delete;

private:
    TimerClock::duration outer_;
};

} // namespace platform
