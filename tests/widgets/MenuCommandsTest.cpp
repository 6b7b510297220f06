// SPDX-License-Identifier: GPL-3.0-or-later
// New, Exit, Options and About with every answer at every question.
#include "FormFixture.h"
#include "RowName.h"
#include "TemporaryFolder.h"

namespace {

using platform::DialogResult;
using R = DialogResult;

// How the save dialog is answered when a command asks for it.
enum class Save { NotAsked, Cancelled, Written, Fails };

// One path through the questions of New or Exit. The fields must agree: a save other than NotAsked
// belongs only to rows with two answers, the second of them Yes.
struct CommandCase {
    const char* name;
    std::vector<DialogResult> answers; // to the questions, in order
    Save save;
    bool carriedOut; // New resets, Exit ends the program
};

void PrintTo(const CommandCase& row, std::ostream* out) { *out << row.name; }

class Command : public FormFixture, public ::testing::WithParamInterface<CommandCase> {
protected:
    // A test under way: three figures, some text, the clock running.
    void startTyping()
    {
        // Nineteen ticks take the clock past zero, so that a later 0 in ElapsedSeconds shows a
        // reset and not a clock that never moved.
        open();
        platform::test::click(form->Button1);
        tick(19);
        type("abcd");
    }

    // Queues the answers, so it has to run before the click: the command asks its questions while
    // the click is being handled. The save dialog's answer is queued apart from those to the
    // questions, and a cancelled dialog is nullopt.
    void answer()
    {
        for (DialogResult result : GetParam().answers)
            dialogs->answerMessage(result);
        switch (GetParam().save) {
        case Save::NotAsked: break;
        case Save::Cancelled: dialogs->answerSave(std::nullopt); break;
        case Save::Written: dialogs->answerSave(utf8Of(report())); break;
        case Save::Fails: dialogs->answerSave(utf8Of(unwritable())); break;
        }
    }

    fs::path report() const { return folder.path() / "r.txt"; }
    // The folder "missing" is never created, so creating a file in it fails whatever rights the
    // tests run with.
    fs::path unwritable() const { return folder.path() / "missing" / "r.txt"; }

    // Call it after the command. The file may exist only in the Written case, and the whole list
    // of errors is compared: a cancelled save must raise none, a failed one exactly one, naming
    // the path.
    void expectSaveOutcome() const
    {
        EXPECT_EQ(fs::exists(report()), GetParam().save == Save::Written);
        const std::vector<std::string> expectedErrors =
            GetParam().save == Save::Fails
                ? std::vector<std::string>{"Cannot create file " + utf8Of(unwritable()) + "."}
                : std::vector<std::string>{};
        EXPECT_EQ(dialogs->errorTexts(), expectedErrors);
    }

    // GoogleTest builds the fixture anew for each row, so a report written by one row is not
    // looked for in the folder of another.
    TemporaryFolder folder;
};

class NewCommand : public Command {};

// Checks the questions first, then the save, then the form, which is either back at its starting
// state or still holds its text and figures.
TEST_P(NewCommand, ResetsOnlyWhenConfirmedAndTheSaveDidNotFail)
{
    startTyping();
    const Figures before = figures();
    answer();
    platform::test::click(form->New1);

    const auto& shown = dialogs->shown();
    // Entry 0 is the dialog that opening the window brought up, so the command's first question is
    // entry 1. The assertion stops the test before a missing entry is read.
    ASSERT_GE(shown.size(), 2U);
    EXPECT_EQ(shown[1].message().text, "Вы действительно хотите создать новый файл?");
    EXPECT_EQ(shown[1].message().caption, "Confirm");
    EXPECT_EQ(shown[1].message().buttons, (std::vector{platform::DialogButton::Yes, platform::DialogButton::No}));
    // A second answer is listed only where the first was Yes, which is when the question about
    // saving comes up at all.
    if (GetParam().answers.size() > 1) {
        EXPECT_EQ(shown[2].message().text, "Хотите сохранить этот текст?");
    }
    expectSaveOutcome();

    if (GetParam().carriedOut) {
        EXPECT_EQ(state(), (State{0, true, true, true}));
        EXPECT_TRUE(form->Button1.hasFocus());
        EXPECT_EQ(figures(), (Figures{"0", "0", "0"}));
        EXPECT_EQ(ElapsedSeconds, 0);
        EXPECT_EQ(form->RichEdit1.text(), "");
    } else {
        EXPECT_EQ(figures(), before);
        EXPECT_EQ(form->RichEdit1.text(), "abcd");
        // A save that was asked for stopped the test, as Save As does.
        const bool stoppedBySave = GetParam().save != Save::NotAsked;
        // Refusing New leaves the test running. Agreeing to save and then cancelling the dialog,
        // or failing to write, also leaves New undone, but by then the test has been stopped:
        // YesYesCancelled expects 0 as the first field, No expects 1.
        EXPECT_EQ(state(), stoppedBySave ? (State{0, true, false, true}) : (State{1, false, false, true}));
    }
    // The name outlives New whichever way it ends.
    EXPECT_EQ(UserName, "Иван Петров");
}

// At the second question No and the close box mean the same: go on without saving. Only a save
// that was asked for and not completed holds New back.
INSTANTIATE_TEST_SUITE_P(
    Answers, NewCommand,
    ::testing::Values(
        CommandCase{"No", {R::No}, Save::NotAsked, false},
        CommandCase{"CloseBox", {R::Cancel}, Save::NotAsked, false},
        CommandCase{"YesThenNo", {R::Yes, R::No}, Save::NotAsked, true},
        CommandCase{"YesThenCloseBox", {R::Yes, R::Cancel}, Save::NotAsked, true},
        CommandCase{"YesYesCancelled", {R::Yes, R::Yes}, Save::Cancelled, false},
        CommandCase{"YesYesSaved", {R::Yes, R::Yes}, Save::Written, true},
        CommandCase{"YesYesSaveFails", {R::Yes, R::Yes}, Save::Fails, false}),
    RowName());

class ExitCommand : public Command {};

TEST_P(ExitCommand, EndsOnlyWhenConfirmedAndTheSaveDidNotFail)
{
    startTyping();
    // The application object outlasts a single test, so its count of requests may already be above
    // zero; only the difference is compared.
    const int before = platform::terminateRequests(application());
    answer();
    platform::test::click(form->Exit1);

    const auto& first = dialogs->shown()[1].message();
    EXPECT_EQ(first.text, "Вы действительно хотите выйти?");
    EXPECT_EQ(first.buttons, (std::vector{platform::DialogButton::OK, platform::DialogButton::Cancel}));
    expectSaveOutcome();
    EXPECT_EQ(platform::terminateRequests(application()) - before, GetParam().carriedOut ? 1 : 0);
    if (!GetParam().carriedOut) {
        EXPECT_EQ(form->RichEdit1.text(), "abcd");
        const bool stoppedBySave = GetParam().save != Save::NotAsked;
        EXPECT_EQ(state(), stoppedBySave ? (State{0, true, false, true}) : (State{1, false, false, true}));
    }
}

// The same outcomes as for New, except that the first question is confirmed with OK. A declined
// save still ends the program; a cancelled or failed one does not.
INSTANTIATE_TEST_SUITE_P(
    Answers, ExitCommand,
    ::testing::Values(
        CommandCase{"Cancel", {R::Cancel}, Save::NotAsked, false},
        CommandCase{"OkThenNo", {R::OK, R::No}, Save::NotAsked, true},
        CommandCase{"OkThenCloseBox", {R::OK, R::Cancel}, Save::NotAsked, true},
        CommandCase{"OkYesCancelled", {R::OK, R::Yes}, Save::Cancelled, false},
        CommandCase{"OkYesSaved", {R::OK, R::Yes}, Save::Written, true},
        CommandCase{"OkYesSaveFails", {R::OK, R::Yes}, Save::Fails, false}),
    RowName());

using MenuCommands = FormFixture;

TEST_F(MenuCommands, TheClockKeepsCountingWhileNewAsksItsQuestion)
{
    open();
    platform::test::click(form->Button1);
    // The callback runs while the question is up. Its 50 ticks must bring the figure to 5, ten
    // ticks to a second; a clock halted by the dialog would fall short. The answer No then leaves
    // the test running.
    dialogs->answerMessage(R::No, [this] { tick(50); });
    platform::test::click(form->New1);
    EXPECT_EQ(form->Label2.caption(), "5");
    EXPECT_EQ(Running, 1);
}

TEST_F(MenuCommands, NewFromALockedEditorReturnsToReady)
{
    open();
    platform::test::click(form->Button1);
    type("ab");
    // Button2 ends the test and locks the editor; New has to undo that as well and arrive at the
    // same state as from a running test.
    platform::test::click(form->Button2);
    dialogs->answerMessage(R::Yes);
    dialogs->answerMessage(R::No);
    platform::test::click(form->New1);
    EXPECT_EQ(state(), (State{0, true, true, true}));
}

TEST_F(MenuCommands, NewKeepsTheTickCountAndTheSaveDialogsSettings)
{
    open();
    platform::test::click(form->Button1);
    tick(4);
    dialogs->answerMessage(R::Yes);
    dialogs->answerMessage(R::No);
    platform::test::click(form->New1);
    // The four ticks above are not the whole count, which stands at 5; New resets ElapsedSeconds
    // but must leave this counter alone.
    EXPECT_EQ(TickCount, 5);
    EXPECT_EQ(form->SaveDialog1.fileName(), "Иван Петров.txt");
}

// A cancelled prompt (nullopt) and an empty answer are different cases: the first keeps the folder
// "c:", the second sets an empty one.
struct FolderCase {
    const char* name;
    std::optional<std::string> answer; // nullopt: cancelled
    std::string initialDir;
};

void PrintTo(const FolderCase& row, std::ostream* out) { *out << row.name; }

class OptionsCommand : public FormFixture, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(OptionsCommand, SetsTheFolderTheSaveDialogStartsIn)
{
    open();
    dialogs->answerInput(GetParam().answer);
    platform::test::click(form->Options);
    const platform::InputRequest& prompt = dialogs->shown().back().input();
    EXPECT_EQ(prompt.caption, "Настройка");
    EXPECT_EQ(prompt.prompt, "Введите каталог, в котором сохранится текст");
    EXPECT_EQ(prompt.defaultText, "c:");
    EXPECT_EQ(form->SaveDialog1.initialDir(), GetParam().initialDir);
}

// One trailing slash or backslash is dropped, and just one: "/tmp//" becomes "/tmp/". It stays
// where it is all that marks a root, as in "/", "\" and "c:\", since "c:" alone means the current
// folder of that drive.
INSTANTIATE_TEST_SUITE_P(
    Answers, OptionsCommand,
    ::testing::Values(FolderCase{"Cancelled", std::nullopt, "c:"},
                      FolderCase{"Folder", "/home/user/reports", "/home/user/reports"},
                      FolderCase{"TrailingSlashDropped", "/home/user/", "/home/user"},
                      FolderCase{"TrailingBackslashDropped", "d:\\texts\\", "d:\\texts"},
                      FolderCase{"OnlyOneDropped", "/tmp//", "/tmp/"},
                      FolderCase{"DriveRootKept", "c:\\", "c:\\"},
                      FolderCase{"RootKept", "/", "/"},
                      FolderCase{"LoneBackslashKept", "\\", "\\"},
                      FolderCase{"Empty", "", ""},
                      FolderCase{"NotValidated", "no such folder", "no such folder"}),
    RowName());

TEST_F(MenuCommands, TheNextSaveDialogOpensInTheFolderSet)
{
    open();
    TemporaryFolder folder;
    // The added slash must be gone from the directory the save dialog is given. Cancelling that
    // dialog is enough, as only its request is examined.
    dialogs->answerInput(utf8Of(folder.path()) + "/");
    platform::test::click(form->Options);
    dialogs->answerSave(std::nullopt);
    platform::test::click(form->SaveAs1);
    EXPECT_EQ(dialogs->shown().back().save().directory, utf8Of(folder.path()));
    EXPECT_EQ(dialogs->shown().back().save().fileName, "Иван Петров.txt");
}

TEST_F(MenuCommands, AboutShowsTheCreditsInAWarningWithOk)
{
    open();
    dialogs->answerMessage(R::OK);
    platform::test::click(form->About1);
    const platform::MessageRequest& about = dialogs->shown().back().message();
    EXPECT_EQ(about.caption, "Warning");
    EXPECT_EQ(about.kind, platform::MessageKind::Warning);
    EXPECT_EQ(about.buttons, std::vector{platform::DialogButton::OK});
    const std::string firstLine = "Эту программу  сделал\n";
    ASSERT_EQ(about.text.substr(0, firstLine.size()), firstLine);
    const std::string rest = about.text.substr(firstLine.size());
    const auto second = rest.find('\n');
    // Without a second line break the substr(second + 1) below would wrap round to 0 and take the
    // whole rest for the third line.
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(rest.substr(0, second).find(" aka "), std::string::npos);
    const std::string third = rest.substr(second + 1);
    // The second and third lines are checked by their shape alone; the spaces before "[" and after
    // "]" belong to the text.
    EXPECT_EQ(third.substr(0, 4), "   [");
    EXPECT_EQ(third.substr(third.size() - 2), "] ");
}

} // namespace
