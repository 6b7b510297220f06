// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

class QObject;

namespace platform::qt {

// A window shown while the X11 window manager is still starting can stay
// off the screen for good: its map request goes to the window manager,
// which has already taken the screen over but drops the requests that
// arrive before it is ready, and the window stays unmapped with nobody to
// map it. So each window the program shows is looked at a while later, and
// again until it is up: one that is still unmapped and that no window
// manager has taken (it has no WM_STATE) is mapped once more, a request the
// window manager, up by then, acts on. A window the window manager has taken
// and minimised or hidden is left as it is. Only on X11; what does it is
// owned by owner.
void mapShownWindowsAgainIfLost(QObject* owner);

// How long after a window is shown, and then between looks, it is looked at
// again; and how many looks are made before giving up.
inline constexpr std::chrono::milliseconds mapCheckPeriod{400};
inline constexpr int mapChecks = 25;

} // namespace platform::qt
