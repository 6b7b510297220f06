// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

namespace platform::win32 {

// The window class of the form's labels: left-aligned text from the top,
// wrapping within the label's size, "&" shown as it is, drawn on the
// brush its parent gives for static text (WM_CTLCOLORSTATIC), as the
// system's static control draws it.
//
// Unlike the static control it keeps its text itself, as the edit control
// does, and draws a new text at once: the static control stores each text
// in the window manager too, which under Wine is a round trip to its
// server for every caption set, and the figures change with every key.
// Other programs read the text with WM_GETTEXT, as they read an edit
// control's; GetWindowText from another process, which sends no message,
// gets nothing, as it does for an edit control. Screen readers get the
// text as the label's accessible name (setAccessibleName).
const wchar_t* labelWindowClass();

} // namespace platform::win32
