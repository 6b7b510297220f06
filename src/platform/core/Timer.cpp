// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimerImpl.h"

#include "Dispatcher.h"
#include "TimerMode.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace platform {

Timer::Impl& implOf(const Timer& timer) { return *timer.d; }

void timerTimeout(Timer& timer)
{
    Timer::Impl& d = implOf(timer);
    const Timer::Clock::time_point now = timerNow();
    const auto untilNext = std::chrono::ceil<std::chrono::milliseconds>(d.schedule.untilNextAfter(now));
    d.arm(static_cast<int>(std::max<std::int64_t>(0, untilNext.count())));
    catchUp(timer, now);
}

Timer::~Timer() = default;

void Timer::define(int intervalMilliseconds, bool enabled)
{
    // The schedule starts before the timer so that the first timeout never
    // finds its tick not yet due.
    d->period = std::chrono::milliseconds(intervalMilliseconds);
    d->schedule.start(timerNow(), d->period);
    if (enabled && !timersDrivenByHand())
        d->arm(intervalMilliseconds);
    else
        d->stop();
}

void fire(Timer& timer)
{
    Timer::Impl& d = implOf(timer);
    const TickInProgress tick(d.period);
    d.dispatcher.dispatch(timer.onTimer);
}

// A timeout that comes late makes up the ticks missed, each against the
// state of its moment.
void catchUp(Timer& timer, TimerClock::time_point now)
{
    Timer::Impl& d = implOf(timer);
    const std::int64_t target = d.schedule.targetAt(now);
    while (d.schedule.claimBelow(target))
        fire(timer);
}

} // namespace platform
