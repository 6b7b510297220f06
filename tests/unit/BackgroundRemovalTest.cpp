// SPDX-License-Identifier: GPL-3.0-or-later
// Files handed to the background remover are gone once it is finished
// with them, and a name that is already gone holds nothing up.
#include "TemporaryFolder.h"

#include "BackgroundRemoval.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BackgroundRemoval, FinishingWaitsForEveryFileHandedOver)
{
    TemporaryFolder dir;
    constexpr int files = 200;
    for (int i = 0; i < files; ++i)
        ASSERT_TRUE(put(dir / ("spare-" + std::to_string(i)), std::string(4096, 'x')));
    // All handed over at once, so that the remover is still busy with them.
    for (int i = 0; i < files; ++i) {
        platform::disk::removeInBackground(dir / ("spare-" + std::to_string(i)));
        if (i == files / 2)
            platform::disk::removeInBackground(dir / "never-there");
    }
    platform::disk::finishBackgroundRemovals();
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

} // namespace
