// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf16.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace platform::win32 {

namespace {

// Converts text between UTF-8 and UTF-16 in two calls: the first asks the system for the size, the
// second fills a string of exactly that size. Both directions send their length through one range
// check first.
int lengthOf(std::size_t size)
{
    if (size > static_cast<std::size_t>(INT_MAX))
        throw std::length_error("text too long for the system");
    return static_cast<int>(size);
}

} // namespace

std::wstring toUtf16(std::string_view utf8)
{
    // The system call fails on a length of 0, so empty text is answered here.
    if (utf8.empty())
        return {};
    const int length = lengthOf(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    // With an explicit length no terminator is counted: "ж" is 2 bytes in and 1 unit out.
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, text.data(), units);
    return text;
}

std::string toUtf8(std::wstring_view utf16)
{
    if (utf16.empty())
        return {};
    const int length = lengthOf(utf16.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, text.data(), bytes, nullptr, nullptr);
    return text;
}

} // namespace platform::win32
