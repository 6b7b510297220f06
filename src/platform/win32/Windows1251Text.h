// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// The system's UTF-16 text as the shared code's.
std::u16string_view utf16Of(std::wstring_view text);

// The editor's UTF-16 text (its breaks already CR LF) as Windows-1251.
std::string windows1251Of(std::wstring_view text);

} // namespace platform::win32
