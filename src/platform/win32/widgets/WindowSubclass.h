// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

namespace platform::win32 {

// Subclassing a control of this program, as comctl32's SetWindowSubclass
// does, but with the chain kept in this process: comctl32 finds its chain
// with GetPropW on every message, and under Wine each GetPropW asks the
// wineserver (some 10 to 70 µs), so a key that passes three subclasses and
// reads the editor's length paid that half a dozen times.
//
// The procedures added last run first; each passes a message on with
// callNextProcedure(). The chain goes with the window (WM_NCDESTROY).
// One thread, the one that made the window, as for every window.
using SubclassProcedure = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      void* data);

void addSubclass(HWND window, SubclassProcedure procedure, void* data);
void removeSubclass(HWND window, SubclassProcedure procedure);
// The next procedure of the chain, or the window's own at its end.
LRESULT callNextProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform::win32
