// SPDX-License-Identifier: GPL-3.0-or-later
// Says whether the program would activate its own windows on this display:
// prints "the desktop activates windows" where a window manager does it, and
// "the program activates its windows" where nothing does.
#include "WindowActivation.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::puts(platform::qt::desktopActivatesWindows() ? "the desktop activates windows"
                                                  : "the program activates its windows");
    return 0;
}
