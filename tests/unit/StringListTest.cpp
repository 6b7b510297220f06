// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StringList.h"

#include <gtest/gtest.h>

namespace {

TEST(StringList, EndsEveryLineWithCrLfIncludingTheLast)
{
    platform::StringList list;
    list.add("one");
    list.add("");
    list.add("two\r\nlines");
    EXPECT_EQ(list.bytes(), "one\r\n\r\ntwo\r\nlines\r\n");
}

TEST(StringList, WritesWindows1251WithoutAByteOrderMark)
{
    platform::StringList list;
    list.add("Ваш");
    EXPECT_EQ(list.bytes(), "\xC2\xE0\xF8\r\n");
}

TEST(StringList, TakesLinesAlreadyInWindows1251AsTheyAre)
{
    platform::StringList list;
    list.add("Жук");
    list.addWindows1251("\xC6\xF3\xEA?\r\n\x98");
    EXPECT_EQ(list.bytes(), "\xC6\xF3\xEA\r\n\xC6\xF3\xEA?\r\n\x98\r\n");
}

TEST(StringList, EmptyListIsEmpty)
{
    EXPECT_EQ(platform::StringList().bytes(), "");
}

} // namespace
