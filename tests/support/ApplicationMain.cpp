// SPDX-License-Identifier: GPL-3.0-or-later
// main() for tests that need the application object: it exists for the whole
// run, as in the program, and the tests move the clock by hand.
#include "platform/Application.h"
#include "platform/Timer.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    platform::Application application;
    application.setTitle("Tastorun");
    platform::Timer::setDrivenByHand(true);
    return RUN_ALL_TESTS();
}
