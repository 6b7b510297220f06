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

} // namespace
