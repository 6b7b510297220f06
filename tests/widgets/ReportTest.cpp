// SPDX-License-Identifier: GPL-3.0-or-later
// Save As: the result report's bytes, the save dialog's settings, and what
// a failed save leaves behind.
#include "FailingWrites.h"
#include "FormFixture.h"
#include "RowName.h"
#include "TemporaryFolder.h"

#include "BackgroundRemoval.h"
#include "FileWriter.h"
#include "Windows1251.h"

#include <algorithm>
#include <vector>

namespace {

using platform::DialogResult;
using Names = std::vector<std::string>;

std::string readFile(const std::string& path)
{
    return contents(fs::path(std::u8string(path.begin(), path.end())));
}

std::string fixture(const char* name)
{
    return contents(fs::path(TASTORUN_FIXTURES_DIR) / name);
}

class Report : public FormFixture {
protected:
    std::string path(const char* name) const { return utf8Of(folder.path() / name); }

    // Save As, answering the save dialog with a file in the folder.
    void saveAs(const std::string& file, int filterIndex = 0)
    {
        dialogs->answerSave(file, {}, filterIndex);
        platform::test::click(form->SaveAs1);
    }

    Names folderEntries() const
    {
        platform::disk::finishBackgroundRemovals(); // what the saves leave once all done
        Names names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path()))
            names.push_back(utf8Of(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }

    TemporaryFolder folder;
};

// The report's bytes, compared with a file that holds them: the name, the
// text with its breaks, the figures shown, and the code page.
struct BytesCase {
    const char* name;
    const char* userName;
    bool started;               // Start pressed before the ticks and the typing
    int ticks;                  // before the typing
    std::vector<std::string> lines; // typed, Enter between each two
    const char* fixture;
    std::size_t size;           // of the report, in bytes
};

void PrintTo(const BytesCase& row, std::ostream* out) { *out << row.name; }

// Report itself takes no parameter, so the interface is added here and the plain TEST_F tests can
// go on using the same base.
class ReportBytes : public Report, public ::testing::WithParamInterface<BytesCase> {};

TEST_P(ReportBytes, AreThoseOfTheFixture)
{
    const BytesCase& row = GetParam();
    openWith(row.userName);
    if (row.started)
        platform::test::click(form->Button1);
    tick(row.ticks);
    for (std::size_t i = 0; i < row.lines.size(); ++i) {
        if (i > 0)
            key(Key::Return);
        type(row.lines[i]);
    }
    saveAs(path("report.txt"));
    EXPECT_EQ(readFile(path("report.txt")), fixture(row.fixture));
    EXPECT_EQ(readFile(path("report.txt")).size(), row.size);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ReportBytes,
    ::testing::Values(
        BytesCase{"EmptyIs116Bytes", "", false, 0, {}, "empty-report.txt", 116},
        BytesCase{"TwoLineTextKeepsItsCrLfAndTheFiguresShown", "Иван Петров", true, 9, {"ab", "cd"},
                  "two-line-report.txt", 135},
        BytesCase{"CyrillicNameAndTextAreWindows1251", "Пётр Ёлкин", true, 19, {"Жук"},
                  "cyrillic-name-report.txt", 130},
        BytesCase{"CharactersOutsideWindows1251BecomeOneQuestionMarkEach", "Zoë 😀", true, 0, {"a中😀b"},
                  "outside-1251-report.txt", 125}),
    RowName());

TEST_F(Report, SaveAsStopsTheClockAndLocksTheEditorEvenWhenCancelled)
{
    open();
    platform::test::click(form->Button1);
    type("abc");
    dialogs->answerSave(std::nullopt);
    platform::test::click(form->SaveAs1);
    EXPECT_EQ(Running, 0);
    EXPECT_TRUE(form->RichEdit1.isReadOnly());
    EXPECT_TRUE(form->Button2.isVisible());
    EXPECT_TRUE(folderEntries().empty());
    tick(30);
    EXPECT_EQ(form->Label2.caption(), "0");
}

TEST_F(Report, TheDialogIsSetUpAsDefinedAndKeepsTheLastChoice)
{
    open();
    saveAs(path("first.txt"), 1);
    const platform::SaveRequest& first = dialogs->shown().back().save();
    EXPECT_EQ(first.title, "Save ...");
    EXPECT_EQ(first.fileName, "Иван Петров.txt");
    // "c:" where it is a folder (on Windows), else the current folder.
    EXPECT_EQ(first.directory, fs::is_directory("c:/") ? "c:" : "");
    EXPECT_EQ(first.defaultSuffix, "txt");
    EXPECT_TRUE(first.confirmOverwrite);
    ASSERT_EQ(first.filters.size(), 2U);
    EXPECT_EQ(first.filters[0].name, "Текстовые файлы");
    EXPECT_EQ(first.filters[0].patterns, std::vector<std::string>{"*.txt"});
    EXPECT_EQ(first.filters[1].name, "Все файлы");
    EXPECT_EQ(first.filters[1].patterns, std::vector<std::string>{"*"});
    EXPECT_EQ(first.filterIndex, 0);

    saveAs(path("second.txt"));
    const platform::SaveRequest& second = dialogs->shown().back().save();
    // The folder and the name of the last choice, whether the back end
    // gives them apart or as one path.
    EXPECT_EQ(utf8Of(fs::path(std::u8string(second.directory.begin(), second.directory.end()))
                     / std::u8string(second.fileName.begin(), second.fileName.end())),
              path("first.txt"));
    EXPECT_EQ(second.filterIndex, 1);
    EXPECT_EQ(form->SaveDialog1.fileName(), path("second.txt"));
}

TEST_F(Report, ACancelledDialogChangesNoSetting)
{
    open();
    saveAs(path("kept.txt"), 1);
    dialogs->answerSave(std::nullopt);
    platform::test::click(form->SaveAs1);
    EXPECT_EQ(form->SaveDialog1.fileName(), path("kept.txt"));
    EXPECT_EQ(form->SaveDialog1.filterIndex(), 1);
}

TEST_F(Report, SavingRightAfterTypingShowsTheCountBeforeTheLastKey)
{
    open();
    platform::test::click(form->Button1);
    type("hello");
    saveAs(path("lag.txt"));
    EXPECT_NE(readFile(path("lag.txt")).find(platform::toWindows1251("Вы написали 4 байт за 0 сек.\r\n")),
              std::string::npos);
}

TEST_F(Report, AMissingFolderGivesCannotCreateFileWithTheFullPath)
{
    open();
    platform::test::click(form->Button1);
    const std::string target = utf8Of(folder.path() / "missing" / "report.txt");
    saveAs(target);
    EXPECT_EQ(dialogs->errorTexts(), std::vector<std::string>{"Cannot create file " + target + "."});
    EXPECT_EQ(Running, 0);
    EXPECT_TRUE(form->RichEdit1.isReadOnly());
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(Report, AReadOnlyFileIsRefusedAndKeptByteForByte)
{
    open();
    const std::string target = path("earlier.txt");
    ASSERT_TRUE(put(folder.path() / "earlier.txt", "earlier report\r\n"));
    fs::permissions(folder.path() / "earlier.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    saveAs(target);
    EXPECT_EQ(dialogs->errorTexts(), std::vector<std::string>{"Cannot create file " + target + "."});
    EXPECT_EQ(readFile(target), "earlier report\r\n");
    EXPECT_EQ(folderEntries(), Names{"earlier.txt"});
}

// The editor's text goes straight from the editor to the code page; it
// must come out as the editor's text converted would.
TEST_F(Report, TheEditorsTextInWindows1251IsItsTextConverted)
{
    open();
    for (const std::string& text : {std::string(), std::string("a"), std::string("\n\n"),
                                    std::string("Жук\u2028жук\u00a0\u2029ë"), std::string("?😀x中y")}) {
        platform::test::putText(form->RichEdit1, text);
        EXPECT_EQ(platform::test::textInWindows1251(form->RichEdit1), platform::toWindows1251(form->RichEdit1.text()))
            << text;
    }
}

// Each step of the save made to fail in turn: the error box says so, and
// the folder holds what it held before, byte for byte, with no temporary
// file left; once the fault is gone the same result saves.
struct FailurePointCase {
    const char* name;
    platform::WriteStep step;
    // Which occurrence of the step fails, counted from 1: with Write and 3, two writes succeed and
    // the third fails.
    int nth;
    bool cannotCreate; // "Cannot create file <path>", else "Stream write error"
};

void PrintTo(const FailurePointCase& row, std::ostream* out) { *out << row.name; }

// Whether a report is already there decides what "as it was" means: the old bytes, or no file at
// all.
struct TargetCase {
    const char* name;
    bool earlierReport;
};

void PrintTo(const TargetCase& row, std::ostream* out) { *out << row.name; }

// The parameter pairs a failing step with a target, so each step is tried both over an earlier
// report and as a new file.
class FailurePoint : public Report,
                     public ::testing::WithParamInterface<std::tuple<FailurePointCase, TargetCase>> {};

TEST_P(FailurePoint, ShowsTheErrorAndLeavesTheFolderAsItWas)
{
    const auto& [row, targetRow] = GetParam();
    open();
    const std::string target = path("report.txt");
    if (targetRow.earlierReport)
        saveAs(target);
    const std::string earlier = readFile(target);
    const Names before = folderEntries();

    // A text of more than two parts, so that the second write comes.
    platform::test::click(form->Button1);
    // Short lines: an edit control that wraps a long line measures the rest
    // of it again for each line it makes (Wine's takes seconds).
    std::string text;
    while (text.size() < 2 * platform::writeChunk + 10)
        text += "word word word word word word word word\n";
    platform::test::putText(form->RichEdit1, text);
    type("b");
    platform::setWriteFaults(std::make_unique<FailAt>(row.step, row.nth));
    saveAs(target);

    const std::string expected = row.cannotCreate ? "Cannot create file " + target + "."
                                                  : "Stream write error.";
    EXPECT_EQ(dialogs->errorTexts(), std::vector<std::string>{expected});
    EXPECT_EQ(readFile(target), earlier);
    EXPECT_EQ(folderEntries(), before);

    platform::setWriteFaults(nullptr);
    saveAs(target);
    EXPECT_EQ(dialogs->errorTexts().size(), 1U);
    EXPECT_GT(readFile(target).size(), 2U * platform::writeChunk);
    EXPECT_EQ(folderEntries(), Names{"report.txt"});
}

using platform::WriteStep;

// Seven steps with two targets give 14 runs. Failing to create the temporary file or to rename it
// is reported as "Cannot create file"; a failed write, flush or sync as "Stream write error".
INSTANTIATE_TEST_SUITE_P(
    Steps, FailurePoint,
    ::testing::Combine(::testing::Values(FailurePointCase{"CreatingTheTemporaryFile", WriteStep::CreateTemporary, 1, true},
                                         FailurePointCase{"FirstWrite", WriteStep::Write, 1, false},
                                         FailurePointCase{"ThirdWrite", WriteStep::Write, 3, false},
                                         FailurePointCase{"Flush", WriteStep::Flush, 1, false},
                                         FailurePointCase{"Sync", WriteStep::Sync, 1, false},
                                         FailurePointCase{"Rename", WriteStep::Rename, 1, true},
                                         FailurePointCase{"FolderSync", WriteStep::SyncFolder, 1, false}),
                       ::testing::Values(TargetCase{"OverAnEarlierReport", true}, TargetCase{"NewFile", false})),
    RowName());

} // namespace
