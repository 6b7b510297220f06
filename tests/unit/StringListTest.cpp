// SPDX-License-Identifier: GPL-3.0-or-later
#include "FailingWrites.h"
#include "TemporaryFolder.h"

#include "FileWriter.h"
#include "WriteFaultsOfSaves.h"
#include "Error.h"
#include "platform/StringList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// A text read as the list is written gives the bytes the same text added
// at once gives, wherever the parts it goes out in end; a long one goes out
// in parts, none of which splits a character, and it is read anew for each
// write.
TEST(StringList, EncodesATextReadAsItIsWrittenAsTheSameTextAddedAtOnce)
{
    // Three units first, so that a surrogate pair straddles 65,536 units.
    std::u16string text = u"abc";
    while (text.size() < 300'000)
        text += u"Жук жужжит 中😀 ";
    // Where the reader's two pieces meet: each at a character's end, two
    // of them just before a pair.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{65535}, std::size_t{150000}, text.size()}) {
        SCOPED_TRACE("read in two pieces at " + std::to_string(cut));
        platform::StringList atOnce;
        atOnce.add("=");
        atOnce.addUtf16(text);
        atOnce.add("=");
        int reads = 0;
        platform::StringList asWritten;
        asWritten.add("=");
        asWritten.addUtf16Read([&](const std::function<void(std::u16string_view)>& read) {
            ++reads;
            const std::u16string_view whole(text);
            read(whole.substr(0, cut));
            read(whole.substr(cut));
        });
        asWritten.add("=");
        std::vector<std::size_t> parts;
        std::string written;
        asWritten.writeTo([&](std::string_view part) {
            parts.push_back(part.size());
            written += part;
        });
        EXPECT_TRUE(written == atOnce.bytes()) << "the bytes differ";
        EXPECT_GT(parts.size(), 1u);
        EXPECT_TRUE(asWritten.bytes() == written) << "the second write differs";
        EXPECT_EQ(reads, 2);
    }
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
