// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 connection through which the Wayland clipboard is emptied on
// mutter: a display out of reach is no error, and is tried again at most
// once a retry period, not on every tick. (Emptying through a real
// Xwayland is shown on headless mutter, tests/wayland.)
#include "XwaylandClipboard.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using namespace std::chrono_literals;

// No X server listens there.
constexpr char unreachable[] = ":64999";

// Ticks every 10 ms for the given time.
void tickFor(platform::qt::XwaylandClipboard& clipboard, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        EXPECT_NO_THROW(clipboard.clear());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

TEST(XwaylandClipboard, ADisplayOutOfReachIsTriedAgainAtMostOnceARetryPeriod)
{
    platform::ClearingPace pace(100ms);
    platform::qt::XwaylandClipboard clipboard(unreachable, pace, 400ms);
    EXPECT_EQ(clipboard.attempts(), 1);
    tickFor(clipboard, 250);
    EXPECT_FALSE(clipboard.connected());
    EXPECT_EQ(clipboard.attempts(), 1);
    tickFor(clipboard, 300);
    EXPECT_FALSE(clipboard.connected());
    EXPECT_EQ(clipboard.attempts(), 2);
}

} // namespace
