// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: bring up the application and its window, then run
// until the user leaves.
#include "Tastorun.h"

#include "platform/Application.h"

int main()
{
    platform::Application application;
    application.setTitle("Tastorun");
    application.setDesktopEntry("org.tastorun.Tastorun");
    application.createForm<TForm1>();
    return application.run();
}
