// SPDX-License-Identifier: GPL-3.0-or-later
#include "Timer.h"

#include "Application.h"
#include "Form.h"
#include "QtHandles.h"

#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace platform {

Timer::Timer(Form& owner)
    : timer_(new QTimer(windowOf(owner)))
{
    // A coarse timer may drift by up to 5% a tick, and the seconds shown are
    // counted in ticks.
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, [this] { timeout(); });
}

void Timer::define(int intervalMilliseconds, bool enabled)
{
    // The schedule starts before the timer so that the first timeout never
    // finds its tick not yet due.
    schedule_.start(Clock::now(), std::chrono::milliseconds(intervalMilliseconds));
    if (enabled && !Application::instance().timersDrivenByHand())
        timer_->start(intervalMilliseconds);
    else
        timer_->stop();
}

void Timer::fire()
{
    Application::instance().dispatch(onTimer);
}

// Qt delivers no timeout of a timer while its own timeout is being handled,
// so a repeating QTimer would stand still while an error box opened by a
// tick is up, and with it the clock and the clipboard clearing. A one-shot
// timer armed anew before the ticks run is a new timer to Qt: the box's own
// event loop goes on handling its timeouts.
void Timer::timeout()
{
    const Clock::time_point now = Clock::now();
    const auto untilNext = std::chrono::ceil<std::chrono::milliseconds>(schedule_.untilNextAfter(now));
    timer_->start(static_cast<int>(std::max<std::int64_t>(0, untilNext.count())));
    catchUp(now);
}

// A timeout that comes late makes up the ticks missed, each against the
// state of its moment.
void Timer::catchUp(Clock::time_point now)
{
    const std::int64_t target = schedule_.targetAt(now);
    while (schedule_.claimBelow(target))
        fire();
}

} // namespace platform
