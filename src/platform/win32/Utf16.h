// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's strings are UTF-8; Windows' own calls take UTF-16. Every
// string crosses here, so no call ever goes through the ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

std::wstring toUtf16(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string toUtf8(std::wstring_view utf16);

} // namespace platform::win32
