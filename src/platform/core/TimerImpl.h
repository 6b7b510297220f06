// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Timer.h"

#include "TickSchedule.h"

namespace platform {

class Dispatcher;

// A timer's schedule of ticks, its period and the dispatcher of its form,
// the same in every back end. A back end derives from it for its native
// timer, which it arms and stops, and whose every timeout it hands to
// timerTimeout().
class Timer::Impl {
public:
    explicit Impl(Dispatcher& timerDispatcher) : dispatcher(timerDispatcher) {}
    virtual ~Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Sets the native timer to time out after this many milliseconds (from
    // then on at least once, until armed anew or stopped).
    virtual void arm(int milliseconds) = 0;
    virtual void stop() = 0;

    Dispatcher& dispatcher;
    TickSchedule schedule;
    Clock::duration period{};
};

// What a native timeout does: arms the native timer for the moment the next
// tick falls due, before the ticks run, so that a tick that opens a modal
// loop (an error box) finds the next timeout on its way for that loop to
// handle; then runs the ticks due.
void timerTimeout(Timer& timer);

} // namespace platform
