// SPDX-License-Identifier: GPL-3.0-or-later
#include "FailingWrites.h"
#include "TemporaryFolder.h"

#include "FileWriter.h"
#include "WriteFaultsOfSaves.h"
#include "Error.h"
#include "platform/StringList.h"

#include <gtest/gtest.h>

#include <memory>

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

// An editor's text between two lines: its breaks as CR LF, what the code
// page lacks as "?", the lines around it untouched.
TEST(StringList, TakesAnEditorsTextAsOneLine)
{
    platform::StringList list;
    list.add("=");
    list.addUtf16(u"Жук\u2029\u2029a\u2028中\U0001F600");
    list.addUtf16(u"");
    list.add("=");
    EXPECT_EQ(list.bytes(), "=\r\n\xC6\xF3\xEA\r\n\r\na\r\n??\r\n\r\n=\r\n");
}

TEST(StringList, EmptyListIsEmpty)
{
    EXPECT_EQ(platform::StringList().bytes(), "");
}

// The faults a test sets are those every save meets; without them the same
// save goes through.
TEST(StringList, SavesThroughTheWriteFaultsSet)
{
    TemporaryFolder dir;
    ASSERT_TRUE(put(dir / "report.txt", "earlier"));
    platform::StringList list;
    list.add("new");

    platform::setWriteFaults(std::make_unique<FailAt>(platform::WriteStep::Write));
    EXPECT_THROW(list.saveToFile(dir / "report.txt"), platform::Error);
    platform::setWriteFaults(nullptr);
    EXPECT_EQ(contents(dir / "report.txt"), "earlier");

    list.saveToFile(dir / "report.txt");
    EXPECT_EQ(contents(dir / "report.txt"), "new\r\n");
}

} // namespace
