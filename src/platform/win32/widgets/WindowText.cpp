// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowText.h"

#include "Utf16.h"

namespace platform::win32 {

// Reads and sets a window's text, converting between the system's UTF-16 and the program's UTF-8.
std::wstring windowTextUtf16(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    // The length asked for first may exceed what is copied; cutting to the copied count also drops
    // the terminating null.
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

std::string windowText(HWND window)
{
    return toUtf8(windowTextUtf16(window));
}

void setWindowText(HWND window, const std::string& text)
{
    SetWindowTextW(window, toUtf16(text).c_str());
}

} // namespace platform::win32
