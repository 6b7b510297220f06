// SPDX-License-Identifier: GPL-3.0-or-later
#include "Timer.h"

#include "Application.h"
#include "Form.h"
#include "QtHandles.h"

#include <QMainWindow>
#include <QTimer>

namespace platform {

namespace {
bool drivenByHand = false;
}

void Timer::setDrivenByHand(bool byHand)
{
    drivenByHand = byHand;
}

Timer::Timer(Form& owner)
    : timer_(new QTimer(windowOf(owner)))
{
    // A coarse timer may drift by up to 5% a tick, and the seconds shown are
    // counted in ticks.
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, [this] { fire(); });
}

void Timer::define(int intervalMilliseconds, bool enabled)
{
    timer_->setInterval(intervalMilliseconds);
    if (enabled && !drivenByHand)
        timer_->start();
    else
        timer_->stop();
}

void Timer::fire()
{
    Application::instance().dispatch(onTimer);
}

} // namespace platform
