// SPDX-License-Identifier: GPL-3.0-or-later
#include "TemporaryFolder.h"

#include "FileWriter.h"
#include "WriteFaultsSeam.h"
#include "platform/Error.h"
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

// Fails every write of the file's bytes.
class FailingWrites final : public platform::WriteFaults {
public:
    bool fails(platform::WriteStep step, std::int64_t) override
    {
        ++asked;
        return step == platform::WriteStep::Write;
    }
    int asked = 0;
};

// The faults a test sets are those every save meets; without them the same
// save goes through.
TEST(StringList, SavesThroughTheWriteFaultsSet)
{
    TemporaryFolder dir;
    ASSERT_TRUE(put(dir / "report.txt", "earlier"));
    platform::StringList list;
    list.add("new");

    FailingWrites faults;
    platform::setWriteFaultsOfSaves(&faults);
    EXPECT_THROW(list.saveToFile(dir / "report.txt"), platform::Error);
    platform::setWriteFaultsOfSaves(nullptr);
    EXPECT_GT(faults.asked, 0);
    EXPECT_EQ(contents(dir / "report.txt"), "earlier");

    list.saveToFile(dir / "report.txt");
    EXPECT_EQ(contents(dir / "report.txt"), "new\r\n");
}

} // namespace
