// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// The name screen readers announce for a control, in place of the one the
// system would give it (a static's own text, or for an edit control the
// text of the label created before it). The control answers the screen
// reader's request for its accessible object (WM_GETOBJECT) with the
// system's own object under this name, and with role (an MSAA role, as
// ROLE_SYSTEM_STATICTEXT) in place of the system's where it is not 0;
// everything else is the system's.
void setAccessibleName(HWND control, const std::string& name, long role = 0);

} // namespace platform::win32
