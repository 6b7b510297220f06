// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 text to Windows-1251 (Cyrillic) bytes, one byte per character. A
// character the code page can't hold becomes "?", as the system's own
// conversion writes it, so a file's length follows its character count.
// Each byte that is not part of a valid UTF-8 sequence is one "?" too.
std::string toWindows1251(std::string_view utf8);

} // namespace platform
