// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QObject;

namespace platform::qt {

// Whether something on the desktop activates the windows a program shows.
// A desktop's window manager or compositor does; an X server with no window
// manager at all (a kiosk session, a bare xinit) activates nothing, and a
// window shown there never becomes active unless its program activates it.
bool desktopActivatesWindows();

// A top-level window of the program's that takes the focus: not a menu or
// a tooltip.
bool isOwnWindow(const QObject* object);

// Where nothing else does, the program activates its own windows: each one
// as it is shown, and the window left on top when a dialog closes; what does
// it is owned by owner, and looks again each time whether a window manager
// runs. Nothing changes on a desktop that activates windows itself: its
// window manager is left to do it however late, so that no focus is taken
// from a window the user went to meanwhile.
void activateOwnWindowsWhereNothingElseDoes(QObject* owner);

} // namespace platform::qt
