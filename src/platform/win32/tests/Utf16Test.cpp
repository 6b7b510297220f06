// SPDX-License-Identifier: GPL-3.0-or-later
// Every string crosses between the layer's UTF-8 and the system's UTF-16.
#include "Utf16.h"

#include <gtest/gtest.h>

namespace {

using platform::win32::toUtf16;
using platform::win32::toUtf8;

TEST(Utf16, RoundTripsEveryPlane)
{
    const std::string text = "Иван Петров: ё, €, 語, \xF0\x9F\x98\x80 and CR LF\r\n";
    const std::wstring wide = toUtf16(text);
    // The four bytes are U+1F600: less 0x10000 that leaves 0xF600, which splits into 0xD800 + 0x3D
    // and 0xDC00 + 0x200.
    EXPECT_EQ(wide, L"Иван Петров: ё, €, 語, \xD83D\xDE00 and CR LF\r\n");
    EXPECT_EQ(toUtf8(wide), text);
}

TEST(Utf16, EmptyStaysEmpty)
{
    EXPECT_EQ(toUtf16(""), L"");
    EXPECT_EQ(toUtf8(L""), "");
}

TEST(Utf16, KeepsEmbeddedNulls)
{
    // Without the length 3 the constructor would stop at the null and hold only "a".
    const std::string text("a\0b", 3);
    EXPECT_EQ(toUtf16(text), std::wstring(L"a\0b", 3));
}

TEST(Utf16, LoneSurrogateBecomesReplacementCharacter)
{
    // The "z" is no hex digit, so it ends both escapes.
    EXPECT_EQ(toUtf8(std::wstring(L"a\xD800z")), "a\xEF\xBF\xBDz");
}

} // namespace
