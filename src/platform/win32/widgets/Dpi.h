// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels of the layout (drawn for 96 dots per inch) on the monitor a window
// is on. The calls that know each monitor's density came with Windows 10;
// on older systems the one density of the desktop is used.
#pragma once

#include <windows.h>

namespace platform::win32 {

inline constexpr int layoutDpi = 96;

// The density of the monitor the window is on.
UINT dpiOf(HWND window);

inline int scaled(int layoutPixels, UINT dpi)
{
    return MulDiv(layoutPixels, static_cast<int>(dpi), layoutDpi);
}

inline int unscaled(int devicePixels, UINT dpi)
{
    return MulDiv(devicePixels, layoutDpi, static_cast<int>(dpi));
}

// The window rectangle around a client rectangle, at the given density.
void adjustWindowRect(RECT& rect, DWORD style, bool menu, DWORD exStyle, UINT dpi);

// The system's message font (the one its dialogs use) at the given height
// in layout pixels, or at the system's own size when the height is 0; the
// caller deletes it.
HFONT createMessageFont(int layoutPixelHeight, UINT dpi);

} // namespace platform::win32
