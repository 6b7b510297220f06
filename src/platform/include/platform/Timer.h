// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

class Form;

// A timer whose ticks are handled by the event loop between other events,
// including the loops of modal dialogs. It runs from creation. When the loop
// was held up past several periods, the next timeout runs every tick missed,
// in order, so that time counted in ticks stays within one tick of real time.
class Timer {
public:
    class Impl; // defined by the back end
    using Clock = std::chrono::steady_clock;

    explicit Timer(Form& owner);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // A timer defined while the application's timers are driven by hand
    // never starts on its own.
    void define(int intervalMilliseconds, bool enabled);

    std::function<void()> onTimer;

private:
    friend Impl& implOf(const Timer& timer);
    std::unique_ptr<Impl> d;
};

} // namespace platform
