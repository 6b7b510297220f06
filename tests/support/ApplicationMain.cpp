// SPDX-License-Identifier: GPL-3.0-or-later
// main() for tests that need the application object: it exists for the whole
// run, as in the program, on a display of the tests' own, and the tests move
// the clock by hand.
#include "TestHooks.h"
#include "TestSwitches.h"
#include "platform/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    platform::test::useDisplayOfTheTestsOwn();
    platform::Application application;
    application.setTitle("Tastorun");
    platform::setTimersDrivenByHand(true);
    return RUN_ALL_TESTS();
}
