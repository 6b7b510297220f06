// SPDX-License-Identifier: GPL-3.0-or-later
// The timer on the real event loop: a loop held up by a handler of the
// test's own, and ticks that fail while the loop is behind.
#include "TestSwitches.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/Form.h"
#include "platform/Timer.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = platform::Timer::Clock;

// An error box that stays up for a while, running its own event loop as a
// modal dialog does, so timeouts arrive while it is open.
class SlowErrorBoxes final : public platform::DialogHost {
public:
    int shown = 0;
    int open = 0;
    int mostOpenAtOnce = 0;

    platform::DialogResult showMessage(const platform::MessageRequest&) override
    {
        ++shown;
        mostOpenAtOnce = std::max(mostOpenAtOnce, ++open);
        QTest::qWait(700);
        --open;
        return platform::DialogResult::OK;
    }
    std::optional<std::string> showInputPrompt(const platform::InputRequest&) override { return {}; }
    std::optional<platform::SaveChoice> showSaveDialog(const platform::SaveRequest&) override { return {}; }
};

class TimerOnTheEventLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setTimersDrivenByHand(false);
        auto host = std::make_unique<SlowErrorBoxes>();
        boxes = host.get();
        platform::setDialogHost(std::move(host));
    }

    void TearDown() override
    {
        timer.reset();
        platform::setTimersDrivenByHand(true);
    }

    // Starts a 100 ms timer whose ticks note when they ran and whether one
    // ran inside another.
    void startTimer(std::function<void()> alsoOnTick = {})
    {
        timer = std::make_unique<platform::Timer>(form);
        timer->onTimer = [this, alsoOnTick = std::move(alsoOnTick)] {
            ticks.push_back(Clock::now());
            deepest = std::max(deepest, ++depth);
            struct Leave {
                int& depth;
                ~Leave() { --depth; }
            } leave{depth};
            if (alsoOnTick)
                alsoOnTick();
        };
        started = Clock::now();
        timer->define(100, true);
    }

    // Blocks the event loop, as a slow handler would, once it is running.
    static void holdUpTheLoop(std::chrono::milliseconds after, std::chrono::milliseconds forHowLong)
    {
        QTimer::singleShot(after, [forHowLong] { std::this_thread::sleep_for(forHowLong); });
    }

    static std::int64_t periodsBetween(Clock::time_point from, Clock::time_point to)
    {
        return (to - from) / 100ms;
    }

    platform::Form form;
    std::unique_ptr<platform::Timer> timer;
    SlowErrorBoxes* boxes = nullptr;
    std::vector<Clock::time_point> ticks;
    Clock::time_point started;
    int depth = 0;
    int deepest = 0;
};

TEST_F(TimerOnTheEventLoop, MakesUpTheTicksALoopHeldUpForSecondsMissed)
{
    startTimer();
    holdUpTheLoop(250ms, 3000ms);
    QTest::qWait(4000);

    ASSERT_FALSE(ticks.empty());
    // Each tick ran on its own, never inside another.
    EXPECT_EQ(deepest, 1);
    // After the last timeout the ticks run match the periods gone by, within
    // one; Qt's timer alone would be some thirty ticks short.
    const auto due = periodsBetween(started, ticks.back());
    EXPECT_GE(static_cast<std::int64_t>(ticks.size()), due);
    EXPECT_LE(static_cast<std::int64_t>(ticks.size()), due + 1);
    // The missed ticks ran in one go once the loop came back.
    std::size_t longestBurst = 1;
    std::size_t burst = 1;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        burst = ticks[i] - ticks[i - 1] < 20ms ? burst + 1 : 1;
        longestBurst = std::max(longestBurst, burst);
    }
    EXPECT_GE(longestBurst, 25U);
}

// The ticks fail for a while after the loop was held up (a clipboard that
// another program holds), and each error box runs a modal loop until it is
// closed: one box at a time, no tick run twice or inside another, and once
// the ticks work again the clock is made up.
TEST_F(TimerOnTheEventLoop, ABurstOfFailingTicksShowsOneBoxAtATimeAndRepeatsNone)
{
    Clock::time_point failUntil = Clock::time_point::max();
    startTimer([&failUntil] {
        if (Clock::now() < failUntil)
            throw platform::Error("Cannot open clipboard");
    });
    failUntil = started + 3600ms;
    holdUpTheLoop(150ms, 2000ms);
    QTest::qWait(5000);
    ASSERT_TRUE(QTest::qWaitFor([this] { return boxes->open == 0; }, 2000));

    EXPECT_EQ(boxes->mostOpenAtOnce, 1);
    // About one box per 0.7 s of failing after the hold-up; a box for each
    // of the twenty ticks missed would be twenty.
    EXPECT_GE(boxes->shown, 2);
    EXPECT_LE(boxes->shown, 6);
    EXPECT_EQ(deepest, 1);
    const auto due = periodsBetween(started, ticks.back());
    EXPECT_GE(static_cast<std::int64_t>(ticks.size()), due);
    EXPECT_LE(static_cast<std::int64_t>(ticks.size()), due + 1);
}

// While an error box that a tick opened is up, the ticks go on in its
// event loop, one at a time and none inside another: the clock keeps
// counting and the clipboard keeps being emptied, and the box is not shown
// again for the ticks that fail meanwhile.
TEST_F(TimerOnTheEventLoop, TicksGoOnWhileATicksErrorBoxIsOpen)
{
    int ticksWhileABoxWasOpen = 0;
    bool failed = false;
    startTimer([&] {
        if (boxes->open > 0)
            ++ticksWhileABoxWasOpen;
        if (!failed || boxes->open > 0) {
            failed = true;
            throw platform::Error("Cannot open clipboard");
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return boxes->shown == 1 && boxes->open == 0; }, 5000));

    EXPECT_EQ(boxes->shown, 1);
    EXPECT_EQ(boxes->mostOpenAtOnce, 1);
    EXPECT_EQ(deepest, 1);
    // The box stays up for 0.7 s: about seven ticks; a timer held back
    // while it is up runs none.
    EXPECT_GE(ticksWhileABoxWasOpen, 4);
}

TEST_F(TimerOnTheEventLoop, DrivenByHandItNeverStarts)
{
    platform::setTimersDrivenByHand(true);
    startTimer();
    QTest::qWait(350);
    EXPECT_TRUE(ticks.empty());
    timer->fire();
    EXPECT_EQ(ticks.size(), 1U);
}

} // namespace
