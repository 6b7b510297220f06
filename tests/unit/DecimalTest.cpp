// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Decimal.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Decimal, IncWrapsAroundInsteadOfOverflowing)
{
    std::int32_t value = 41;
    platform::Inc(value);
    EXPECT_EQ(value, 42);

    value = std::numeric_limits<std::int32_t>::max();
    // A plain signed increment here would be undefined behaviour; 2147483647 must become
    // -2147483648.
    platform::Inc(value);
    EXPECT_EQ(value, std::numeric_limits<std::int32_t>::min());
}

} // namespace
