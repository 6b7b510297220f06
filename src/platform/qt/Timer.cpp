// SPDX-License-Identifier: GPL-3.0-or-later
#include "Timer.h"

#include "Dispatcher.h"
#include "Form.h"
#include "FormImpl.h"
#include "QtHandles.h"
#include "TickSchedule.h"
#include "TimerMode.h"

#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace platform {

// The Qt timer behind a Timer, the schedule of its ticks and the
// dispatcher of its form.
class Timer::Impl {
public:
    Impl(QTimer* qtTimer, Dispatcher& timerDispatcher) : timer(qtTimer), dispatcher(timerDispatcher) {}

    QTimer* const timer; // the form's window owns it
    Dispatcher& dispatcher;
    TickSchedule schedule;
    Clock::duration period{};
};

Timer::Impl& implOf(const Timer& timer) { return *timer.d; }

namespace {

// Qt delivers no timeout of a timer while its own timeout is being handled,
// so a repeating QTimer would stand still while an error box opened by a
// tick is up, and with it the clock and the clipboard clearing. A one-shot
// timer armed anew before the ticks run is a new timer to Qt: the box's own
// event loop goes on handling its timeouts.
void timeout(Timer& timer)
{
    Timer::Impl& d = implOf(timer);
    const Timer::Clock::time_point now = timerNow();
    const auto untilNext = std::chrono::ceil<std::chrono::milliseconds>(d.schedule.untilNextAfter(now));
    d.timer->start(static_cast<int>(std::max<std::int64_t>(0, untilNext.count())));
    timer.catchUp(now);
}

} // namespace

Timer::Timer(Form& owner)
    : d(std::make_unique<Impl>(new QTimer(windowOf(owner)), dispatcherOf(owner)))
{
    // A coarse timer may drift by up to 5% a tick, and the seconds shown are
    // counted in ticks.
    d->timer->setTimerType(Qt::PreciseTimer);
    d->timer->setSingleShot(true);
    QObject::connect(d->timer, &QTimer::timeout, [this] { timeout(*this); });
}

Timer::~Timer() = default;

void Timer::define(int intervalMilliseconds, bool enabled)
{
    // The schedule starts before the timer so that the first timeout never
    // finds its tick not yet due.
    d->period = std::chrono::milliseconds(intervalMilliseconds);
    d->schedule.start(timerNow(), d->period);
    if (enabled && !timersDrivenByHand())
        d->timer->start(intervalMilliseconds);
    else
        d->timer->stop();
}

void Timer::fire()
{
    const TickInProgress tick(d->period);
    d->dispatcher.dispatch(onTimer);
}

// A timeout that comes late makes up the ticks missed, each against the
// state of its moment.
void Timer::catchUp(Clock::time_point now)
{
    const std::int64_t target = d->schedule.targetAt(now);
    while (d->schedule.claimBelow(target))
        fire();
}

} // namespace platform
