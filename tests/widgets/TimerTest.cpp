// SPDX-License-Identifier: GPL-3.0-or-later
// The timer on the real event loop, reading a clock the test moves on: a
// loop held up for seconds, as the timer's clock sees it, and ticks that
// fail while the loop is behind. The clock runs with the monotonic clock and
// jumps where the test says, so no case waits for seconds to pass. Qt only:
// it runs Qt's event loop and QTimer; the Win32 timer's catching up after a
// held-up loop is the key-burst case of the Wine suite (test_typing.py).
#include "TestSwitches.h"
#include "platform/Application.h"
#include "DialogHost.h"
#include "Error.h"
#include "platform/Form.h"
#include "platform/Timer.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = platform::Timer::Clock;

// The monotonic clock, and ahead of it by what the test has let pass at once.
struct TestClock {
    static inline Clock::duration ahead{};
    static Clock::time_point now() { return Clock::now() + ahead; }
};

// An error box that stays up for 700 ms of the timer's clock, running its
// own event loop as a modal dialog does, so timeouts arrive while it is
// open: the clock jumps on, and the loop runs for longer than the timer's
// period.
class SlowErrorBoxes final : public platform::DialogHost {
public:
    int shown = 0;
    int open = 0;
    int mostOpenAtOnce = 0;

    platform::DialogResult showMessage(const platform::MessageRequest&) override
    {
        ++shown;
        mostOpenAtOnce = std::max(mostOpenAtOnce, ++open);
        TestClock::ahead += 700ms;
        QTest::qWait(150);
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
        TestClock::ahead = {};
        platform::setTimerTimeSource(&TestClock::now);
        platform::setTimersDrivenByHand(false);
        auto host = std::make_unique<SlowErrorBoxes>();
        boxes = host.get();
        platform::setDialogHost(std::move(host));
    }

    void TearDown() override
    {
        timer.reset();
        platform::setTimersDrivenByHand(true);
        platform::setTimerTimeSource(nullptr);
    }

    // Starts a 100 ms timer whose ticks note when they ran and whether one
    // ran inside another.
    void startTimer(std::function<void()> alsoOnTick = {})
    {
        timer = std::make_unique<platform::Timer>(form);
        timer->onTimer = [this, alsoOnTick = std::move(alsoOnTick)] {
            ticks.push_back(TestClock::now());
            deepest = std::max(deepest, ++depth);
            struct Leave {
                int& depth;
                ~Leave() { --depth; }
            } leave{depth};
            if (alsoOnTick)
                alsoOnTick();
        };
        started = TestClock::now();
        timer->define(100, true);
    }

    // Holds up the event loop, as the timer's clock sees it, once the timer
    // has ticked: the next timeout comes that much late.
    void holdUpTheLoop(std::chrono::milliseconds forHowLong)
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !ticks.empty(); }, 1000));
        TestClock::ahead += forHowLong;
    }

    // Waits until the timer's clock has reached `until` and the timeouts due
    // by then have run.
    void runUntil(Clock::time_point until)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return TestClock::now() >= until && !ticks.empty()
                                                     && ticks.back() >= until - 100ms; }, 5000));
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
    holdUpTheLoop(3000ms);
    runUntil(started + 3300ms);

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
    holdUpTheLoop(2000ms);
    runUntil(failUntil + 500ms);
    ASSERT_TRUE(QTest::qWaitFor([this] { return boxes->open == 0; }, 2000));

    EXPECT_EQ(boxes->mostOpenAtOnce, 1);
    // About one box per 0.7 s of failing after the hold-up (and the moment
    // between two boxes); a box for each of the twenty ticks missed would
    // be twenty.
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
    // The box stays up for 0.7 s of the clock: about seven ticks; a timer
    // held back while it is up runs none.
    EXPECT_GE(ticksWhileABoxWasOpen, 4);
}

TEST_F(TimerOnTheEventLoop, DrivenByHandItNeverStarts)
{
    platform::setTimersDrivenByHand(true);
    startTimer();
    TestClock::ahead += 1000ms;
    QTest::qWait(250);
    EXPECT_TRUE(ticks.empty());
    platform::fire(*timer);
    EXPECT_EQ(ticks.size(), 1U);
}

} // namespace
