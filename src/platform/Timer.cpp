// SPDX-License-Identifier: GPL-3.0-or-later
#include "Timer.h"

#include "Application.h"
#include "Form.h"
#include "QtHandles.h"

#include <QMainWindow>
#include <QTimer>

namespace platform {

Timer::Timer(Form& owner)
    : timer_(new QTimer(windowOf(owner)))
{
    // A coarse timer may drift by up to 5% a tick, and the seconds shown are
    // counted in ticks.
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, [this] { catchUp(Clock::now()); });
}

void Timer::define(int intervalMilliseconds, bool enabled)
{
    timer_->setInterval(intervalMilliseconds);
    // The schedule starts before the timer so that the first timeout never
    // finds its tick not yet due.
    schedule_.start(Clock::now(), std::chrono::milliseconds(intervalMilliseconds));
    if (enabled && !Application::instance().timersDrivenByHand())
        timer_->start();
    else
        timer_->stop();
}

void Timer::fire()
{
    Application::instance().dispatch(onTimer);
}

// Qt delivers no timeout of this timer while one of its ticks runs, so an
// error box that a tick opens holds the ticks back until it is closed; the
// next timeout then makes them up, each tick against the state of its moment.
void Timer::catchUp(Clock::time_point now)
{
    const std::int64_t target = schedule_.targetAt(now);
    while (schedule_.claimBelow(target))
        fire();
}

} // namespace platform
