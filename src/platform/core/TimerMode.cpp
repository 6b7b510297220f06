// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimerMode.h"

namespace platform {

namespace {

bool byHand = false;
TimerClock::duration running{};
TimerTimeSource timeSource = &TimerClock::now;

} // namespace

bool timersDrivenByHand()
{
    return byHand;
}

void setTimersDrivenByHand(bool drivenByHand)
{
    byHand = drivenByHand;
}

TimerClock::time_point timerNow()
{
    return timeSource();
}

void setTimerTimeSource(TimerTimeSource source)
{
    timeSource = source != nullptr ? source : &TimerClock::now;
}

TimerClock::duration runningTickPeriod()
{
    return running;
}

// A tick can open a modal loop in which another timer ticks: the outer
// tick's period comes back when the inner one ends.
TickInProgress::TickInProgress(TimerClock::duration period)
    : outer_(running)
{
    running = period;
}

TickInProgress::~TickInProgress()
{
    running = outer_;
}

} // namespace platform
