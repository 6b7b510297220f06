// SPDX-License-Identifier: GPL-3.0-or-later
// main() for tests that need the application object: it exists for the whole
// run, as in the program, and the tests move the clock by hand.
#include "TestSwitches.h"
#include "platform/Application.h"

#include <QByteArray>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Widget tests need no display of the user's; CTest's test listing runs
    // them without the tests' environment, so the default is set here too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application application;
    application.setTitle("Tastorun");
    platform::setTimersDrivenByHand(true);
    return RUN_ALL_TESTS();
}
