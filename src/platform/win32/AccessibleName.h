// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// The name screen readers announce for a window, in place of its text
// (Microsoft Active Accessibility's annotation of a window's properties).
// Does nothing where the system has no such service.
void setAccessibleName(HWND window, const std::string& name);

} // namespace platform::win32
