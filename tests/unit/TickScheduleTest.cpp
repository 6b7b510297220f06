// SPDX-License-Identifier: GPL-3.0-or-later
#include "TickSchedule.h"

#include "RowName.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::TickSchedule;
using Clock = TickSchedule::Clock;

struct ScheduleCase {
    const char* name;
    std::vector<double> timeoutsAtMs; // after start, period 100 ms
    std::vector<std::int64_t> ticksRun; // by each timeout
};

void PrintTo(const ScheduleCase& row, std::ostream* out) { *out << row.name; }

class TickScheduleTest : public ::testing::TestWithParam<ScheduleCase> {};

// What a timer does on each timeout: claim ticks up to the target.
std::int64_t timeout(TickSchedule& schedule, Clock::time_point now)
{
    const std::int64_t target = schedule.targetAt(now);
    std::int64_t ran = 0;
    while (schedule.claimBelow(target))
        ++ran;
    return ran;
}

Clock::time_point at(Clock::time_point start, double ms)
{
    return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

TEST_P(TickScheduleTest, RunsEveryDueTickAndOneATimeoutWhenOnTime)
{
    const Clock::time_point start{};
    TickSchedule schedule;
    schedule.start(start, 100ms);
    std::vector<std::int64_t> ran;
    for (double ms : GetParam().timeoutsAtMs)
        ran.push_back(timeout(schedule, at(start, ms)));
    EXPECT_EQ(ran, GetParam().ticksRun);
}

INSTANTIATE_TEST_SUITE_P(
    Timeouts, TickScheduleTest,
    ::testing::Values(
        ScheduleCase{"OnTime", {100, 200, 300, 400}, {1, 1, 1, 1}},
        ScheduleCase{"EachAlittleLate", {100.4, 200.9, 300.2}, {1, 1, 1}},
        // A timeout a moment early runs its tick; the next one on time
        // then finds only its own tick due.
        ScheduleCase{"AMomentEarly", {100, 199.8, 300}, {1, 1, 1}},
        ScheduleCase{"HeldUpThreeAndAHalfSeconds", {100, 3650, 3750}, {1, 35, 1}},
        ScheduleCase{"HeldUpAfterAQuietStretch", {100, 200, 300, 10300, 10400}, {1, 1, 1, 100, 1}},
        // Qt moves a late timer's next timeout to a period after the late
        // one, off the grid of periods: still one tick a timeout.
        ScheduleCase{"OffTheGridAfterAHoldUp", {100, 1050, 1150, 1250, 1350}, {1, 9, 1, 1, 1}},
        // Two timeouts in one period never put the count two ahead; one
        // ahead, it stays one ahead while the timeouts come on time.
        ScheduleCase{"TwoInOnePeriod", {100, 150, 160, 200, 300}, {1, 1, 0, 1, 1}},
        ScheduleCase{"BeforeTheFirstPeriod", {30, 100, 200, 1000}, {1, 1, 1, 7}}),
    RowName());

// A timer arms its next timeout for when the tick after those it is about
// to run falls due: on the grid of periods, however late this one came.
struct NextTimeoutCase {
    const char* name;
    std::vector<double> earlierTimeoutsAtMs;
    double nowMs;
    double waitMs;
};

void PrintTo(const NextTimeoutCase& row, std::ostream* out) { *out << row.name; }

class NextTimeoutTest : public ::testing::TestWithParam<NextTimeoutCase> {};

TEST_P(NextTimeoutTest, IsWhenTheFollowingTickFallsDue)
{
    const Clock::time_point start{};
    TickSchedule schedule;
    schedule.start(start, 100ms);
    for (double ms : GetParam().earlierTimeoutsAtMs)
        timeout(schedule, at(start, ms));
    const auto wait = schedule.untilNextAfter(at(start, GetParam().nowMs));
    EXPECT_EQ(wait, at(start, GetParam().waitMs) - start);
}

INSTANTIATE_TEST_SUITE_P(
    Timeouts, NextTimeoutTest,
    ::testing::Values(
        NextTimeoutCase{"OnTime", {100}, 200, 100},
        NextTimeoutCase{"ALittleLate", {100}, 203.5, 96.5},
        // A moment early: its tick runs now, so the next is a period on.
        NextTimeoutCase{"AMomentEarly", {100}, 199.5, 100.5},
        NextTimeoutCase{"AfterAHoldUpBackOnTheGrid", {100}, 3650, 50},
        NextTimeoutCase{"BeforeTheFirstPeriod", {}, 30, 170}),
    RowName());

TEST(TickSchedule, WithoutAPeriodTheNextTimeoutIsAtOnce)
{
    TickSchedule schedule;
    schedule.start(Clock::time_point{}, 0ms);
    EXPECT_EQ(schedule.untilNextAfter(Clock::time_point{} + 5s), Clock::duration::zero());
}

// After each timeout the ticks run are the ticks due, or one more.
TEST(TickSchedule, StaysWithinOneTickOfTheClock)
{
    const Clock::time_point start{};
    TickSchedule schedule;
    schedule.start(start, 100ms);
    for (double ms = 37; ms < 60'000; ms += (static_cast<int>(ms) % 7 == 0 ? 1234.5 : 97.3)) {
        timeout(schedule, at(start, ms));
        const std::int64_t due = schedule.dueAt(at(start, ms));
        ASSERT_GE(schedule.run(), due) << "at " << ms << " ms";
        ASSERT_LE(schedule.run(), due + 1) << "at " << ms << " ms";
    }
}

// A tick that opens a modal loop: timeouts inside it catch up on their own,
// and the burst outside stops where the loop left the count.
TEST(TickSchedule, ABurstInterruptedByANestedLoopRunsNoTickTwice)
{
    const Clock::time_point start{};
    TickSchedule schedule;
    schedule.start(start, 100ms);
    const std::int64_t outerTarget = schedule.targetAt(at(start, 3500));
    ASSERT_EQ(outerTarget, 35);
    ASSERT_TRUE(schedule.claimBelow(outerTarget));
    // The first tick of the burst opens a box that stays up for two seconds.
    std::int64_t inner = 0;
    for (double ms = 3600; ms <= 5500; ms += 100)
        inner += timeout(schedule, at(start, ms));
    EXPECT_EQ(inner, 54);
    std::int64_t outer = 0;
    while (schedule.claimBelow(outerTarget))
        ++outer;
    EXPECT_EQ(outer, 0);
    EXPECT_EQ(schedule.run(), 55);
}

TEST(TickSchedule, StartingAgainCountsFromTheNewStart)
{
    const Clock::time_point start{};
    TickSchedule schedule;
    schedule.start(start, 100ms);
    EXPECT_EQ(timeout(schedule, at(start, 1000)), 10);
    schedule.start(at(start, 5000), 100ms);
    EXPECT_EQ(timeout(schedule, at(start, 5100)), 1);
}

TEST(TickSchedule, WithoutAPeriodEachTimeoutRunsOneTick)
{
    const Clock::time_point start{};
    TickSchedule schedule;
    schedule.start(start, 0ms);
    EXPECT_EQ(timeout(schedule, at(start, 0)), 1);
    EXPECT_EQ(timeout(schedule, at(start, 0)), 1);
    EXPECT_EQ(timeout(schedule, at(start, 5000)), 1);
}

} // namespace
