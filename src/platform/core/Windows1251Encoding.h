// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1251 straight from UTF-16 text (an editor's own), a table lookup
// per character.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The byte of a character of the Basic Multilingual Plane: "?" for one the
// code page lacks (and for the surrogates, the line and paragraph
// separators, which callers look at again).
char windows1251ByteOf(char16_t c);

// Writes the text as Windows-1251, one byte per character (a surrogate pair
// is one character), "?" for a character the code page lacks, and returns
// the end of what it wrote. With breaksAsCrLf the editor's paragraph and
// line separators (U+2029, U+2028) become CR LF, so out needs room for two
// bytes a code unit; otherwise for one.
char* encodeWindows1251(std::u16string_view text, char* out, bool breaksAsCrLf);

// The same, appended to bytes.
void appendWindows1251(std::string& bytes, std::u16string_view text, bool breaksAsCrLf);

} // namespace platform
