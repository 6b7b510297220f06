// SPDX-License-Identifier: GPL-3.0-or-later
// What the save dialog is asked to show, worked out from its settings, and
// what it keeps from a choice: the system dialog itself needs a desktop,
// so a host that records the request stands in for it.
#include "SaveFileDialog.h"

#include "DialogHosting.h"
#include "platform/SaveDialog.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::FileFilter;
using platform::SaveChoice;
using platform::SaveDialog;
using platform::SaveRequest;

// Sets up a SaveDialog, runs execute() and compares the SaveRequest that reaches the installed
// host, then the file name and type the dialog holds afterwards. The request tests call answer()
// before execute(), since that installs the host and fixes the user's choice in advance. Requests
// collect in the fixture's seen_, which has to outlive the host that refers to it. The last two
// groups need no host: one compares the filter text built for the system dialog, the other runs
// setInitialDir over a table of folders.
class RecordingHost final : public platform::DialogHost {
public:
    explicit RecordingHost(std::vector<SaveRequest>& seen, std::optional<SaveChoice> answer)
        : seen_(seen), answer_(std::move(answer)) {}

    platform::DialogResult showMessage(const platform::MessageRequest&) override
    {
        // Nothing is recorded here, so a message shown during a save would not by itself fail a
        // test.
        return platform::DialogResult::Cancel;
    }
    std::optional<std::string> showInputPrompt(const platform::InputRequest&) override
    {
        return std::nullopt;
    }
    std::optional<SaveChoice> showSaveDialog(const SaveRequest& request) override
    {
        // Stores a copy, because the tests look at the request after execute() has returned.
        seen_.push_back(request);
        // The answer isn't used up: a second execute() gets the same choice again, which lets a
        // test look at the request that follows a choice.
        return answer_;
    }

private:
    // Lives outside the host because answer() gives the host itself away to setDialogHost and
    // keeps no pointer to it.
    std::vector<SaveRequest>& seen_;
    std::optional<SaveChoice> answer_;
};

class SaveDialogRequest : public testing::Test {
protected:
    // The installed host refers to this fixture's seen_, and each test has a fixture of its own; a
    // host left in place would hold a dangling reference in the next test.
    void TearDown() override { platform::setDialogHost(nullptr); }

    // An empty choice stands for a cancelled dialog. Calling this again would not clear seen_, so
    // the counts cover the whole test.
    void answer(std::optional<SaveChoice> choice)
    {
        platform::setDialogHost(std::make_unique<RecordingHost>(seen_, std::move(choice)));
    }

    // The program's own presets.
    static SaveDialog::Definition presets()
    {
        // Designated initialisers have to follow the order in which Definition declares its
        // members. The filter alternates names and patterns, so these four parts make two types.
        return {.defaultExt = "txt", .fileName = "text1.txt",
                .filter = "Текстовые файлы|*.txt|Все файлы|*.*", .initialDir = "c:",
                .overwritePrompt = true, .title = "Save As ..."};
    }

    std::vector<SaveRequest> seen_;
};

TEST_F(SaveDialogRequest, AsksWithThePresetsAndTheProposedName)
{
    answer(std::nullopt);
    SaveDialog dialog;
    dialog.define(presets());
    dialog.setTitle("Save ...");
    dialog.setFileName("Иван Петров.txt");
    EXPECT_FALSE(dialog.execute());

    // An assertion that stops the test, since front() on an empty vector is undefined.
    ASSERT_EQ(seen_.size(), 1u);
    const SaveRequest& request = seen_.front();
    // The title and name set after define() win over the presets "Save As ..." and "text1.txt".
    EXPECT_EQ(request.title, "Save ...");
    EXPECT_EQ(request.fileName, "Иван Петров.txt");
    EXPECT_EQ(request.defaultSuffix, "txt");
    EXPECT_TRUE(request.confirmOverwrite);
    EXPECT_EQ(request.filterIndex, 0);
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].name, "Текстовые файлы");
    EXPECT_EQ(request.filters[0].patterns, std::vector<std::string>{"*.txt"});
    EXPECT_EQ(request.filters[1].name, "Все файлы");
    // The preset's "*.*" is carried as "*"; filterTextOf writes it as "*.*" again for the system's
    // list.
    EXPECT_EQ(request.filters[1].patterns, std::vector<std::string>{"*"});
    // "c:" is a folder: the system reads it as the drive's current folder.
    EXPECT_EQ(request.directory, "c:");
}

TEST_F(SaveDialogRequest, OpensInTheCurrentFolderWhereTheInitialOneIsMissing)
{
    answer(std::nullopt);
    SaveDialog dialog;
    auto definition = presets();
    // The test relies on this folder not existing on the machine that runs it.
    definition.initialDir = "c:\\no such folder here";
    dialog.define(definition);
    dialog.execute();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_.front().directory, "");
}

// A name never decides the folder or the device: the whole of it is one
// file name in the initial folder (the rule's own table is core's).
TEST_F(SaveDialogRequest, AProposedNameWithAFolderIsOneNameInTheInitialFolder)
{
    answer(std::nullopt);
    SaveDialog dialog;
    dialog.define(presets());
    dialog.setFileName("C:\\users\\report.txt");
    dialog.execute();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_.front().directory, "c:");
    EXPECT_EQ(seen_.front().fileName, "C__users_report.txt");
}

TEST_F(SaveDialogRequest, ADeviceNameIsProposedAsAFile)
{
    answer(std::nullopt);
    SaveDialog dialog;
    dialog.define(presets());
    dialog.setFileName("con.txt");
    dialog.execute();
    ASSERT_EQ(seen_.size(), 1u);
    // Windows reserves CON even with an extension, so the name needs the underscore to mean a
    // file.
    EXPECT_EQ(seen_.front().fileName, "_con.txt");
}

TEST_F(SaveDialogRequest, HandsOverAtMost260CharactersOfTheName)
{
    answer(std::nullopt);
    SaveDialog dialog;
    dialog.define(presets());
    std::string name;
    // The letter takes two bytes in UTF-8, so the name is 600 bytes long and the expected one 520;
    // a limit counted in bytes would keep only 130 letters.
    for (int i = 0; i < 300; ++i)
        name += "ж";
    dialog.setFileName(name);
    dialog.execute();
    ASSERT_EQ(seen_.size(), 1u);
    std::string expected;
    for (int i = 0; i < 260; ++i)
        expected += "ж";
    EXPECT_EQ(seen_.front().fileName, expected);
}

TEST_F(SaveDialogRequest, KeepsTheChoiceAndItsTypeForTheNextUse)
{
    answer(SaveChoice{"C:\\users\\Иван.txt", 1});
    SaveDialog dialog;
    dialog.define(presets());
    ASSERT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), "C:\\users\\Иван.txt");
    EXPECT_EQ(dialog.filterIndex(), 1);
    // Run only for the request it makes: the first one went out before there was a choice to keep.
    dialog.execute();
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_.back().filterIndex, 1);
    // The chosen path opens in its own folder.
    EXPECT_EQ(seen_.back().directory, "C:\\users");
    EXPECT_EQ(seen_.back().fileName, "Иван.txt");
}

TEST_F(SaveDialogRequest, AChosenFileAtADriveRootOpensAtTheRoot)
{
    answer(SaveChoice{"C:\\Иван.txt", 0});
    SaveDialog dialog;
    dialog.define(presets());
    ASSERT_TRUE(dialog.execute());
    dialog.execute();
    ASSERT_EQ(seen_.size(), 2u);
    // The root keeps its backslash, as "C:" alone would mean the drive's current folder.
    EXPECT_EQ(seen_.back().directory, "C:\\");
    EXPECT_EQ(seen_.back().fileName, "Иван.txt");
}

TEST_F(SaveDialogRequest, ANameSetAfterAChoiceIsANameAgain)
{
    answer(SaveChoice{"C:\\users\\Иван.txt", 0});
    SaveDialog dialog;
    dialog.define(presets());
    ASSERT_TRUE(dialog.execute());
    dialog.setFileName("D:\\x.txt");
    dialog.execute();
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_.back().directory, "c:");
    EXPECT_EQ(seen_.back().fileName, "D__x.txt");
}

TEST_F(SaveDialogRequest, ACancelledDialogChangesNothing)
{
    answer(std::nullopt);
    SaveDialog dialog;
    dialog.define(presets());
    dialog.setFileName("mine.txt");
    EXPECT_FALSE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), "mine.txt");
    EXPECT_EQ(dialog.filterIndex(), 0);
}

TEST(SaveFileDialog, ListsTheTypesWithTheirPatterns)
{
    const std::vector<FileFilter> filters{{"Текстовые файлы", {"*.txt"}}, {"Все файлы", {"*"}},
                                          {"Both", {"*.txt", "*.log"}}};
    // An array, not a pointer, so that std::size counts past the embedded nulls. Each type is a
    // label and then its patterns, joined by ", " in the label and by ";" in the part the system
    // matches with.
    static constexpr wchar_t listed[] = L"Текстовые файлы (*.txt)\0*.txt\0"
                                        L"Все файлы (*.*)\0*.*\0"
                                        L"Both (*.txt, *.log)\0*.txt;*.log\0\0";
    // All but the literal's own terminator: the list ends in two nulls.
    EXPECT_EQ(platform::win32::filterTextOf(filters), std::wstring(listed, std::size(listed) - 1));
}

// The name becomes part of the test's name, so it must be unique and hold only ASCII letters,
// digits or underscores.
struct InitialDirCase {
    const char* name;
    const char* given;
    const char* kept;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the row's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const InitialDirCase& row, std::ostream* out)
{
    *out << row.name;
}

class InitialDir : public testing::TestWithParam<InitialDirCase> {};

TEST_P(InitialDir, DropsOneTrailingSeparatorOnly)
{
    SaveDialog dialog;
    dialog.setInitialDir(GetParam().given);
    EXPECT_EQ(dialog.initialDir(), GetParam().kept);
}

// "c:\tmp\\" loses one of its two separators and keeps the other. "c:\" and "\" stay whole,
// although they end in a separator: the first would otherwise turn from the root into the drive's
// current folder, and the second into nothing.
INSTANTIATE_TEST_SUITE_P(
    Folders, InitialDir,
    testing::Values(InitialDirCase{"Folder", "c:\\tmp\\", "c:\\tmp"},
                    InitialDirCase{"TwoSeparators", "c:\\tmp\\\\", "c:\\tmp\\"},
                    InitialDirCase{"ForwardSlash", "c:/tmp/", "c:/tmp"},
                    InitialDirCase{"DriveRoot", "c:\\", "c:\\"},
                    InitialDirCase{"WholeValue", "\\", "\\"},
                    InitialDirCase{"Drive", "c:", "c:"},
                    InitialDirCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<InitialDirCase>& row) { return std::string(row.param.name); });

} // namespace
