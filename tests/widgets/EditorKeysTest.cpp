// SPDX-License-Identifier: GPL-3.0-or-later
// Which keys the editor reports before applying them, its CR LF text, and
// the menu shortcuts that must reach the menu rather than the editor.
#include "FormFixture.h"
#include "RowName.h"

namespace {

using platform::test::Key;
using platform::test::KeyStroke;
using platform::test::Alt;
using platform::test::Ctrl;
using platform::test::Shift;

// Sends key strokes to the editor of an open form and checks which of them run its key-press
// handler, what text it then holds, and which go to the menu instead. Label1 is the probe: a test
// sets its caption to "untouched", and a different caption afterwards shows that the handler ran.
// The editor is read-only after open(), so tests that need to type click Button1 first. Answers to
// dialogs must be queued before the key that opens them.
struct KeyCase {
    const char* name;
    KeyStroke stroke;
    bool reported;
};

void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }

// Both tests below read the same expected value from one table, so a row cannot differ between the
// unlocked and the read-only editor.
class CharacterKey : public FormFixture, public ::testing::WithParamInterface<KeyCase> {
protected:
    // Whether one press of the key runs the key-press handler, which always
    // sets the count from the text's length.
    bool reports(bool unlocked)
    {
        if (unlocked)
            platform::test::click(form->Button1);
        form->RichEdit1.setFocus();
        // Set just before the stroke, so that nothing the click or the focus change did to the
        // label can pass for a report.
        form->Label1.setCaption("untouched");
        platform::test::press(form->RichEdit1, GetParam().stroke);
        return form->Label1.caption() != "untouched";
    }
};

TEST_P(CharacterKey, IsReportedWhileTheEditorIsUnlocked)
{
    open();
    EXPECT_EQ(reports(true), GetParam().reported);
}

// Without the click on Button1 the editor stays read-only, yet keys such as letters and Backspace
// are still reported. A handler therefore cannot take a report to mean that the text will change.
TEST_P(CharacterKey, IsReportedTheSameWhileTheEditorIsReadOnly)
{
    open();
    EXPECT_EQ(reports(false), GetParam().reported);
}

// Reported strokes include Backspace, Enter, Escape and Ctrl with a letter, not just printable
// characters. Tab, Delete, the arrow keys and Alt combinations are not. Ctrl+Shift+N is reported
// because only the exact Ctrl+N belongs to the menu.
INSTANTIATE_TEST_SUITE_P(
    Keys, CharacterKey,
    ::testing::Values(
        KeyCase{"Letter", {Key::Character, U'a'}, true},
        KeyCase{"ShiftedLetter", {Key::Character, U'A', Shift}, true},
        KeyCase{"Cyrillic", {Key::Character, U'ж'}, true},
        KeyCase{"Digit", {Key::Character, U'5'}, true},
        KeyCase{"Space", {Key::Character, U' '}, true},
        KeyCase{"Backspace", {Key::Backspace}, true},
        KeyCase{"Enter", {Key::Return}, true},
        KeyCase{"KeypadEnter", {Key::KeypadEnter}, true},
        KeyCase{"CtrlEnter", {Key::Return, 0, Ctrl}, true},
        KeyCase{"Escape", {Key::Escape}, true},
        KeyCase{"CtrlA", {Key::Character, U'a', Ctrl}, true},
        KeyCase{"CtrlZ", {Key::Character, U'z', Ctrl}, true},
        KeyCase{"CtrlShiftN", {Key::Character, U'N', Ctrl | Shift}, true},
        KeyCase{"OutsideTheBmp", {Key::Character, U'😀'}, true},
        KeyCase{"FormatCharacter", {Key::Character, U'\u200E'}, true},
        KeyCase{"PrivateUse", {Key::Character, U'\uE000'}, true},
        KeyCase{"Tab", {Key::Tab}, false},
        KeyCase{"Delete", {Key::Delete}, false},
        KeyCase{"Left", {Key::Left}, false},
        KeyCase{"Down", {Key::Down}, false},
        KeyCase{"Home", {Key::Home}, false},
        KeyCase{"F1", {Key::F1}, false},
        KeyCase{"ShiftAlone", {Key::Shift, 0, Shift}, false},
        KeyCase{"AltLetter", {Key::Character, U'a', Alt}, false},
        KeyCase{"AltEnter", {Key::Return, 0, Alt}, false},
        KeyCase{"CtrlDigit", {Key::Character, U'1', Ctrl}, false}),
    RowName());

using Editor = FormFixture;

TEST_F(Editor, LineBreaksComeBackAsCrLf)
{
    open();
    platform::test::click(form->Button1);
    type("one");
    key(Key::Return);
    // Qt's text editor stores Shift+Enter as a line separator (U+2028) rather than a new
    // paragraph, and it must still come back as CR LF.
    key(Key::Return, Shift);
    type("два");
    EXPECT_EQ(form->RichEdit1.text(), "one\r\n\r\nдва");
    // Counted in characters, with two for each break: 3 + 2 + 2 + 3 = 10. The UTF-8 string is
    // longer, as each Cyrillic letter takes two bytes.
    EXPECT_EQ(form->RichEdit1.textLength(), 10);
}

struct NoTextCase {
    const char* name;
    KeyStroke stroke;
};

void PrintTo(const NoTextCase& row, std::ostream* out) { *out << row.name; }

class KeyTypesNothing : public FormFixture, public ::testing::WithParamInterface<NoTextCase> {};

// Also where Tab has nowhere to move the focus: Finish hidden (no command
// leads there while the editor is unlocked, so the test hides it), Start
// only clickable.
TEST_P(KeyTypesNothing, EvenWithNowhereToMoveTheFocus)
{
    open();
    platform::test::click(form->Button1);
    form->Button2.hide();
    type("ab");
    // Sent straight to the editor, so the text would show a tab or letter that it inserted.
    platform::test::press(form->RichEdit1, GetParam().stroke);
    EXPECT_EQ(form->RichEdit1.text(), "ab");
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTypesNothing,
                         ::testing::Values(NoTextCase{"Tab", {Key::Tab}},
                                           NoTextCase{"Backtab", {Key::Tab, 0, Shift}},
                                           NoTextCase{"AltLetter", {Key::Character, U'a', Alt}},
                                           NoTextCase{"AltCyrillic", {Key::Character, U'ж', Alt}}),
                         RowName());

// Qt's toPlainText() turns U+00A0 into an ordinary space, so reading the text that way alone would
// fail here.
TEST_F(Editor, NoBreakSpaceComesBackAsItself)
{
    open();
    platform::test::click(form->Button1);
    type("a\u00A0b");
    EXPECT_EQ(form->RichEdit1.text(), "a\u00A0b");
}

TEST_F(Editor, ClearEmptiesTheText)
{
    open();
    platform::test::click(form->Button1);
    type("abc");
    form->RichEdit1.clear();
    EXPECT_EQ(form->RichEdit1.text(), "");
    EXPECT_EQ(form->RichEdit1.textLength(), 0);
}

// Button1 is not clicked, so neither the letters nor the line break may enter the text.
TEST_F(Editor, ReadOnlyEditorIgnoresTyping)
{
    open();
    form->RichEdit1.setFocus();
    type("abc");
    key(Key::Return);
    EXPECT_EQ(form->RichEdit1.text(), "");
}

// The expected text is compared for message dialogs only; for the letter s the test checks the
// save dialog's title instead.
struct ShortcutCase {
    const char* name;
    char32_t letter;
    const char* expectedDialogText; // nullptr: no command runs
};

struct EditorState {
    const char* name;
    bool readOnly;
};

void PrintTo(const ShortcutCase& row, std::ostream* out) { *out << row.name; }
void PrintTo(const EditorState& row, std::ostream* out) { *out << row.name; }

class MenuShortcut : public FormFixture,
                     public ::testing::WithParamInterface<std::tuple<ShortcutCase, EditorState>> {};

// The menu takes the key first, whether or not the editor is read-only, and
// the editor never sees it: Ctrl+X runs Exit and cuts nothing.
TEST_P(MenuShortcut, TakesTheKeyFromTheEditor)
{
    const auto& [shortcut, editorState] = GetParam();
    open();
    platform::test::click(form->Button1);
    type("text");
    // With everything selected, a Ctrl+X that reached the editor would leave the text empty, so
    // the check at the end would catch it.
    key(U'a', Ctrl); // select all
    form->RichEdit1.setReadOnly(editorState.readOnly);
    // Has to follow Ctrl+A, which is itself reported and would overwrite the caption.
    form->Label1.setCaption("untouched");

    // The answer is queued first because the dialog opens while the key is being handled. Cancel,
    // or no file name, makes the command stop without changing the text.
    if (shortcut.letter == U's')
        dialogs->answerSave(std::nullopt);
    else
        dialogs->answerMessage(platform::DialogResult::Cancel);
    key(shortcut.letter, Ctrl);

    // The first dialog is the name prompt, the second the command's own. The assertion also guards
    // the back() below.
    ASSERT_EQ(dialogs->shown().size(), 2U);
    const auto& shown = dialogs->shown().back();
    if (shortcut.letter == U's')
        EXPECT_EQ(shown.save().title, "Save ...");
    else
        EXPECT_EQ(shown.message().text, shortcut.expectedDialogText);
    EXPECT_EQ(form->RichEdit1.text(), "text");
    EXPECT_EQ(form->Label1.caption(), "untouched");
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, MenuShortcut,
    ::testing::Combine(
        ::testing::Values(ShortcutCase{"New", U'n', "Вы действительно хотите создать новый файл?"},
                          ShortcutCase{"SaveAs", U's', nullptr},
                          ShortcutCase{"Exit", U'x', "Вы действительно хотите выйти?"}),
        ::testing::Values(EditorState{"Unlocked", false}, EditorState{"ReadOnly", true})),
    RowName());

// An extra Shift or Alt must keep the menu from matching, so neither stroke may add a dialog.
TEST_F(Editor, OnlyTheExactShortcutCombinationRunsACommand)
{
    open();
    platform::test::click(form->Button1);
    key(U'n', Ctrl | Shift);
    key(U'x', Ctrl | Alt);
    EXPECT_EQ(dialogs->shown().size(), 1U); // the name prompt only
}

} // namespace

