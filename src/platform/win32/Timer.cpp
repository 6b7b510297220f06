// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Timer.h"

#include "FormImpl.h"
#include "TimerImpl.h"

#include <algorithm>

namespace platform {

namespace {

// A timer of the form's window (WM_TIMER). The system's modal loops
// (dialogs, menus, dragging the border) dispatch WM_TIMER too, so ticks go
// on in all of them. The system's timer is coarse (some 16 ms on many
// machines): each timeout sets it anew for the moment the next tick falls
// due.
class Win32Timer final : public Timer::Impl {
public:
    Win32Timer(win32::FormWindow& timerForm, Dispatcher& timerDispatcher) : Impl(timerDispatcher), form(timerForm) {}
    ~Win32Timer() override { form.removeTimer(id); }

    void arm(int milliseconds) override { form.startTimer(id, static_cast<UINT>(std::max(milliseconds, 0))); }
    void stop() override { form.stopTimer(id); }

    win32::FormWindow& form;
    UINT_PTR id = 0;
};

} // namespace

Timer::Timer(Form& owner)
{
    auto timer = std::make_unique<Win32Timer>(nativeOf(owner), dispatcherOf(owner));
    timer->id = timer->form.addTimer([this] { timerTimeout(*this); });
    d = std::move(timer);
}

} // namespace platform
