// SPDX-License-Identifier: GPL-3.0-or-later
#include "Timer.h"

#include "FormImpl.h"
#include "QtHandles.h"
#include "TimerImpl.h"

#include <QMainWindow>
#include <QTimer>

namespace platform {

namespace {

// Qt delivers no timeout of a timer while its own timeout is being handled,
// so a repeating QTimer would stand still while an error box opened by a
// tick is up, and with it the clock and the clipboard clearing. A one-shot
// timer armed anew before the ticks run is a new timer to Qt: the box's own
// event loop goes on handling its timeouts.
class QtTimer final : public Timer::Impl {
public:
    QtTimer(QTimer* qtTimer, Dispatcher& timerDispatcher) : Impl(timerDispatcher), timer(qtTimer) {}

    void arm(int milliseconds) override { timer->start(milliseconds); }
    void stop() override { timer->stop(); }

    QTimer* const timer; // the form's window owns it
};

} // namespace

Timer::Timer(Form& owner)
{
    auto* qtTimer = new QTimer(windowOf(owner));
    d = std::make_unique<QtTimer>(qtTimer, dispatcherOf(owner));
    // A coarse timer may drift by up to 5% a tick, and the seconds shown are
    // counted in ticks.
    qtTimer->setTimerType(Qt::PreciseTimer);
    qtTimer->setSingleShot(true);
    QObject::connect(qtTimer, &QTimer::timeout, [this] { timerTimeout(*this); });
}

} // namespace platform
