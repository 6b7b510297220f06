// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Utf16Characters.h"

#include <cstddef>
#include <string_view>

namespace platform {

// The length of the valid UTF-8 sequence at text[i], 0 where none starts
// there (a stray continuation byte, an overlong form, a surrogate, beyond
// U+10FFFF, a sequence cut short). The code point goes to c.
inline std::size_t utf8Sequence(std::string_view text, std::size_t i, char32_t& c)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const auto continuation = [&](std::size_t k) {
        return i + k < text.size() && (byte(k) & 0xC0) == 0x80;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (!continuation(k))
            return 0;
        c = (c << 6) | (byte(k) & 0x3Fu);
    }
    if (c < least || c > 0x10FFFF || isSurrogate(c))
        return 0;
    return length;
}

} // namespace platform
