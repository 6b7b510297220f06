// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// Reads a window's text as UTF-16 or UTF-8, and sets it from UTF-8.
std::wstring windowTextUtf16(HWND window);
std::string windowText(HWND window);
void setWindowText(HWND window, const std::string& text);

} // namespace platform::win32
