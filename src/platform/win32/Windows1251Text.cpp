// SPDX-License-Identifier: GPL-3.0-or-later
#include "Windows1251Text.h"

#include "Windows1251Encoding.h"

namespace platform::win32 {

std::u16string_view utf16Of(std::wstring_view text)
{
    // wchar_t is UTF-16 on Windows.
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

std::string windows1251Of(std::wstring_view text)
{
    // The control's breaks are CR LF already.
    std::string bytes;
    appendWindows1251(bytes, utf16Of(text), false);
    return bytes;
}

} // namespace platform::win32
