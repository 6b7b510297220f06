// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// What a character is in UTF-16 text, for every back end: one unit, or a
// high surrogate followed by a low one. A lone surrogate of either kind is a
// character of its own. Unit is any 16-bit code unit type (char16_t,
// Windows' wchar_t).

constexpr bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool isSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Whether `second` completes the character `first` began.
constexpr bool formsSurrogatePair(char32_t first, char32_t second)
{
    return isHighSurrogate(first) && isLowSurrogate(second);
}

// The units of the character that starts at `at`: 2 for a surrogate pair,
// else 1.
template <class Unit>
constexpr std::size_t characterLengthAt(std::basic_string_view<Unit> text, std::size_t at)
{
    return at + 1 < text.size() && formsSurrogatePair(text[at], text[at + 1]) ? 2 : 1;
}

// A break the program's text holds as CR LF: a line feed (after a CR or
// alone), and the line and paragraph separators.
constexpr bool isTwoUnitBreak(char32_t unit) { return unit == u'\n' || unit == 0x2028 || unit == 0x2029; }

// The count the program shows and reports: one per character, a surrogate
// pair one, and a line break two, since the break is CR LF in the program's
// text. CR LF is two as it stands; a lone LF, U+2028 and U+2029 become CR LF
// and count two; a lone CR is a character like any other.
template <class Unit>
constexpr std::int64_t characterCount(std::basic_string_view<Unit> text)
{
    std::int64_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t unit = text[i];
        const bool afterCr = i > 0 && text[i - 1] == u'\r';
        count += isTwoUnitBreak(unit) && !(unit == u'\n' && afterCr) ? 2 : 1;
        i += characterLengthAt(text, i);
    }
    return count;
}

// Whether a text that holds this unit may count other than one per unit:
// where none does, the count is the text's length in units.
constexpr bool mayCountOtherThanItsUnits(char32_t unit) { return isSurrogate(unit) || isTwoUnitBreak(unit); }

} // namespace platform
