// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Timer.h"

#include "TickSchedule.h"

#include "Dispatcher.h"
#include "FormImpl.h"
#include "TimerMode.h"

#include <algorithm>
#include <chrono>

namespace platform {

// A timer of the form's window (WM_TIMER), the schedule of its ticks and
// the dispatcher of its form. The system's modal loops (dialogs, menus,
// dragging the border) dispatch WM_TIMER too, so ticks go on in all of
// them.
class Timer::Impl {
public:
    Impl(FormWindow& timerForm, Dispatcher& timerDispatcher)
        : form(timerForm), dispatcher(timerDispatcher) {}
    ~Impl() { form.removeTimer(id); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    FormWindow& form;
    Dispatcher& dispatcher;
    UINT_PTR id = 0;
    TickSchedule schedule;
    Clock::duration period{};
};

Timer::Impl& implOf(const Timer& timer) { return *timer.d; }

namespace {

// Each timeout sets the timer anew for the moment the next tick falls due,
// before the ticks run: the system's timer is coarse (some 16 ms on many
// machines), and a tick that opens an error box finds the next timeout
// already on its way, for the box's own loop to handle.
void timeout(Timer& timer)
{
    Timer::Impl& d = implOf(timer);
    const Timer::Clock::time_point now = timerNow();
    const auto untilNext = std::chrono::ceil<std::chrono::milliseconds>(d.schedule.untilNextAfter(now));
    d.form.startTimer(d.id, static_cast<UINT>(std::max<std::int64_t>(0, untilNext.count())));
    timer.catchUp(now);
}

} // namespace

Timer::Timer(Form& owner)
    : d(std::make_unique<Impl>(nativeOf(owner), dispatcherOf(owner)))
{
    d->id = d->form.addTimer([this] { timeout(*this); });
}

Timer::~Timer() = default;

void Timer::define(int intervalMilliseconds, bool enabled)
{
    // The schedule starts before the timer so that the first timeout never
    // finds its tick not yet due.
    d->period = std::chrono::milliseconds(intervalMilliseconds);
    d->schedule.start(timerNow(), d->period);
    if (enabled && !timersDrivenByHand())
        d->form.startTimer(d->id, static_cast<UINT>(std::max(intervalMilliseconds, 0)));
    else
        d->form.stopTimer(d->id);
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
