// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform::qt {

// Called before the Qt application is created. Qt's start-up, and GTK's
// where Qt uses GTK's dialogs, make blocking calls to two services of the
// D-Bus session (the accessibility bus launcher and the global menu
// registrar) and would wait the bus's 25 s timeout for each call to a
// service that is there but does not answer. Both are asked here, at once
// and for a fraction of a second; one that does not answer in that time is
// not used by this program, so that the window comes up at once.
void avoidWaitingOnSessionServices();

} // namespace platform::qt
