// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowName.h"

#include "ClearingPace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::ClearingPace;

struct PaceCase {
    const char* name;
    std::vector<int> requestsAtMs;
    std::vector<bool> allowed;
};

class ClearingPaceTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(ClearingPaceTest, AllowsOneImmediateClearingPerPeriod)
{
    const PaceCase& row = GetParam();
    ClearingPace pace(100ms);
    const ClearingPace::Clock::time_point start{};
    std::vector<bool> allowed;
    for (int ms : row.requestsAtMs)
        allowed.push_back(pace.allowNow(start + std::chrono::milliseconds(ms)));
    EXPECT_EQ(allowed, row.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ClearingPaceTest,
    ::testing::Values(
        PaceCase{"FirstIsAllowed", {0}, {true}},
        PaceCase{"ABurstGetsOne", {0, 1, 2, 50, 99}, {true, false, false, false, false}},
        PaceCase{"OnePeriodLaterAgain", {0, 100, 199, 200}, {true, true, false, true}},
        // A refused request does not push the next allowed one back.
        PaceCase{"RefusalsDoNotDelay", {0, 60, 120}, {true, false, true}},
        // A clipboard manager taking the clipboard back every millisecond
        // for a second gets ten immediate clearings, one per period.
        PaceCase{"FightIsBounded",
                 [] { std::vector<int> v; for (int ms = 0; ms < 1000; ++ms) v.push_back(ms); return v; }(),
                 [] { std::vector<bool> v(1000, false); for (int ms = 0; ms < 1000; ms += 100) v[static_cast<std::size_t>(ms)] = true; return v; }()}),
    RowName());

// The tick period changes between two requests: the last clearing still
// counts, measured by the new period.
struct PeriodChangeCase {
    const char* name;
    int firstPeriodMs; // below 0: not yet known
    int changedAtMs;
    int newPeriodMs;
    std::vector<int> requestsAtMs; // after the change; one clearing ran at 0
    std::vector<bool> allowed;
};

void PrintTo(const PeriodChangeCase& row, std::ostream* out) { *out << row.name; }

class ClearingPacePeriodChange : public ::testing::TestWithParam<PeriodChangeCase> {};

TEST_P(ClearingPacePeriodChange, KeepsTheLastClearing)
{
    const PeriodChangeCase& row = GetParam();
    const ClearingPace::Clock::time_point start{};
    ClearingPace pace = row.firstPeriodMs < 0 ? ClearingPace()
                                              : ClearingPace(std::chrono::milliseconds(row.firstPeriodMs));
    ASSERT_TRUE(pace.allowNow(start));
    std::vector<bool> allowed;
    bool changed = false;
    for (int ms : row.requestsAtMs) {
        if (!changed && ms >= row.changedAtMs) {
            pace.setPeriod(std::chrono::milliseconds(row.newPeriodMs));
            changed = true;
        }
        allowed.push_back(pace.allowNow(start + std::chrono::milliseconds(ms)));
    }
    EXPECT_EQ(allowed, row.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ClearingPacePeriodChange,
    ::testing::Values(
        // The same period set again changes nothing.
        PeriodChangeCase{"SamePeriodAgain", 100, 10, 100, {10, 99, 100}, {false, false, true}},
        PeriodChangeCase{"LongerWaitsTheNewPeriod", 100, 10, 300, {10, 150, 299, 300}, {false, false, false, true}},
        PeriodChangeCase{"ShorterAllowsSooner", 100, 10, 20, {10, 19, 20}, {false, false, true}},
        // From the period not yet known (one clearing, then the ticks) to a
        // known one: the clearing before still counts.
        PeriodChangeCase{"FromUnknownToKnown", -1, 5, 50, {5, 49, 50}, {false, false, true}},
        // A change after a whole new period has passed allows at once.
        PeriodChangeCase{"ChangedLate", 100, 500, 200, {500}, {true}}),
    RowName());

} // namespace
