// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QTimer;

namespace platform {

class Form;

// A timer whose ticks are handled by the event loop between other events,
// including the loops of modal dialogs. It runs from creation.
class Timer {
public:
    explicit Timer(Form& owner);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void define(int intervalMilliseconds, bool enabled);

    // One tick now, handled exactly as one from the clock.
    void fire();

    // Tests drive time themselves: timers created after this is set never
    // start on their own.
    static void setDrivenByHand(bool drivenByHand);

    std::function<void()> onTimer;

private:
    QTimer* timer_;
};

} // namespace platform
