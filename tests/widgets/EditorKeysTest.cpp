// SPDX-License-Identifier: GPL-3.0-or-later
// Which keys the editor reports before applying them, its CR LF text, and
// the menu shortcuts that must reach the menu rather than the editor.
#include "FormFixture.h"
#include "RowName.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>

namespace {

// Sends key presses and input method events to the form's editor and reads the result from two
// places: Label1, which the key-press handler overwrites with the text's length before the key is
// applied, and RichEdit1, which holds what was really taken in. Several tests put the word
// "untouched" in Label1 first, so a handler run shows even when the count is 0. Each test starts
// with open(), which leaves the editor read-only; clicking Button1 unlocks it. The shortcut tests
// look instead at the dialogs recorded by the fixture, where the name prompt from open() is the
// first entry.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text; // what the keyboard would deliver with the key
    // One expectation serves both tests, because being read-only must not change which keys are
    // reported.
    bool reported;
};

// GoogleTest finds this overload through the argument's type and prints the row's name instead of
// a dump of its bytes.
void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }

class CharacterKey : public FormFixture, public ::testing::WithParamInterface<KeyCase> {
protected:
    // Whether one press of the key runs the key-press handler, which always
    // sets the count from the text's length.
    bool reports(bool unlocked)
    {
        // Without this click the editor stays read-only, as open() leaves it.
        if (unlocked)
            form->Button1.click();
        form->RichEdit1.setFocus();
        // The handler writes a number, so any report replaces this word. Pressing "a" in the empty
        // editor leaves "0", because the count is taken before the letter goes in.
        form->Label1.setCaption("untouched");
        const KeyCase& k = GetParam();
        // sendKeyEvent takes the text separately from the key, so a row can deliver what a real
        // keyboard would, such as "\x01" for Ctrl+A.
        QTest::sendKeyEvent(QTest::Press, editor(), k.key, k.text, k.modifiers);
        QTest::sendKeyEvent(QTest::Release, editor(), k.key, k.text, k.modifiers);
        return form->Label1.caption() != "untouched";
    }
};

TEST_P(CharacterKey, IsReportedWhileTheEditorIsUnlocked)
{
    open();
    EXPECT_EQ(reports(true), GetParam().reported);
}

TEST_P(CharacterKey, IsReportedTheSameWhileTheEditorIsReadOnly)
{
    open();
    // A read-only editor still announces the key although it won't apply it, so the rows are
    // expected to give the same answers as when unlocked.
    EXPECT_EQ(reports(false), GetParam().reported);
}

const Qt::KeyboardModifiers none = Qt::NoModifier;
const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers alt = Qt::AltModifier;

// Having text is not enough to be reported: Tab, Delete, Alt+A and Ctrl+1 all carry some and are
// expected to stay silent. Control characters such as Backspace, Escape and Ctrl+A do count. The
// modifier matters too, since Ctrl+Enter is reported and Alt+Enter is not.
INSTANTIATE_TEST_SUITE_P(
    Keys, CharacterKey,
    ::testing::Values(
        KeyCase{"Letter", Qt::Key_A, none, "a", true},
        KeyCase{"ShiftedLetter", Qt::Key_A, Qt::ShiftModifier, "A", true},
        KeyCase{"Cyrillic", static_cast<Qt::Key>(0x0416), none, "ж", true}, // Ж, as X11 reports it
        KeyCase{"Digit", Qt::Key_5, none, "5", true},
        KeyCase{"Space", Qt::Key_Space, none, " ", true},
        KeyCase{"Backspace", Qt::Key_Backspace, none, "\b", true},
        KeyCase{"Enter", Qt::Key_Return, none, "\r", true},
        KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, "\r", true},
        KeyCase{"CtrlEnter", Qt::Key_Return, ctrl, "\r", true},
        KeyCase{"Escape", Qt::Key_Escape, none, "\x1b", true},
        KeyCase{"CtrlA", Qt::Key_A, ctrl, "\x01", true},
        KeyCase{"CtrlZ", Qt::Key_Z, ctrl, "\x1a", true},
        KeyCase{"CtrlShiftN", Qt::Key_N, ctrl | Qt::ShiftModifier, "\x0e", true},
        KeyCase{"OutsideTheBmp", Qt::Key_unknown, none, QString::fromUtf8("😀"), true},
        KeyCase{"FormatCharacter", Qt::Key_unknown, none, QString::fromUtf8("\u200E"), true},
        KeyCase{"PrivateUse", Qt::Key_unknown, none, QString::fromUtf8("\uE000"), true},
        KeyCase{"Tab", Qt::Key_Tab, none, "\t", false},
        KeyCase{"Delete", Qt::Key_Delete, none, "\x7f", false},
        KeyCase{"Left", Qt::Key_Left, none, "", false},
        KeyCase{"Down", Qt::Key_Down, none, "", false},
        KeyCase{"Home", Qt::Key_Home, none, "", false},
        KeyCase{"F1", Qt::Key_F1, none, "", false},
        KeyCase{"ShiftAlone", Qt::Key_Shift, Qt::ShiftModifier, "", false},
        KeyCase{"AltLetter", Qt::Key_A, alt, "a", false},
        KeyCase{"AltEnter", Qt::Key_Return, alt, "\r", false},
        KeyCase{"CtrlDigit", Qt::Key_1, ctrl, "1", false}),
    RowName());

using Editor = FormFixture;

TEST_F(Editor, LineBreaksComeBackAsCrLf)
{
    open();
    form->Button1.click();
    type("one");
    key(Qt::Key_Return);
    // Qt's text widgets normally insert a line separator for Shift+Return and a new paragraph for
    // Return. Both must come back as the same CR LF pair.
    key(Qt::Key_Return, Qt::ShiftModifier);
    type("два");
    EXPECT_EQ(form->RichEdit1.text(), "one\r\n\r\nдва");
    // The length is 3 for "one", 2 for each of the two line breaks and 3 for "два", so a CR LF
    // counts as two characters and a Cyrillic letter as one.
    EXPECT_EQ(form->RichEdit1.textLength(), 10);
}

struct NoTextCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

void PrintTo(const NoTextCase& row, std::ostream* out) { *out << row.name; }

// Kept apart from CharacterKey because it checks the text left in the editor, not whether the key
// was reported.
class KeyTypesNothing : public FormFixture, public ::testing::WithParamInterface<NoTextCase> {};

// Also where Tab has nowhere to move the focus: Finish hidden (no command
// leads there while the editor is unlocked, so the test hides it), Start
// only clickable.
TEST_P(KeyTypesNothing, EvenWithNowhereToMoveTheFocus)
{
    open();
    form->Button1.click();
    form->Button2.hide();
    // With text already present, both an inserted character and a lost one would change the final
    // comparison.
    type("ab");
    QTest::sendKeyEvent(QTest::Press, editor(), GetParam().key, GetParam().text, GetParam().modifiers);
    QTest::sendKeyEvent(QTest::Release, editor(), GetParam().key, GetParam().text, GetParam().modifiers);
    EXPECT_EQ(form->RichEdit1.text(), "ab");
}

// Tab and the Alt rows carry text that a plain text widget might insert, while Backtab carries
// none. The Cyrillic row checks that the Alt rule isn't limited to Latin letters.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTypesNothing,
                         ::testing::Values(NoTextCase{"Tab", Qt::Key_Tab, Qt::NoModifier, "\t"},
                                           NoTextCase{"Backtab", Qt::Key_Backtab, Qt::ShiftModifier, ""},
                                           NoTextCase{"AltLetter", Qt::Key_A, Qt::AltModifier, "a"},
                                           NoTextCase{"AltCyrillic", static_cast<Qt::Key>(0x0416),
                                                      Qt::AltModifier, QString::fromUtf8("ж")}),
                         RowName());

TEST_F(Editor, NoBreakSpaceComesBackAsItself)
{
    open();
    form->Button1.click();
    typeText(editor(), QString::fromUtf8("a\u00A0b"));
    // QPlainTextEdit::toPlainText() turns U+00A0 into an ordinary space, so text() can't simply
    // pass that result on.
    EXPECT_EQ(form->RichEdit1.text(), "a\u00A0b");
}

TEST_F(Editor, InputMethodTextIntoALockedEditorIsAnnouncedButNotTaken)
{
    open();
    form->Label1.setCaption("untouched");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("xy"));
    QApplication::sendEvent(editor(), &commit);
    // Nothing is inserted, so the length is 0 at every report, however many the two characters
    // cause. A count of 1 here would mean that "x" had been taken in.
    EXPECT_EQ(form->Label1.caption(), "0");
    EXPECT_EQ(form->RichEdit1.text(), "");
}

TEST_F(Editor, ClearEmptiesTheText)
{
    open();
    form->Button1.click();
    type("abc");
    form->RichEdit1.clear();
    EXPECT_EQ(form->RichEdit1.text(), "");
    // The length is checked as well as the text, so that neither can go on describing the old
    // three characters.
    EXPECT_EQ(form->RichEdit1.textLength(), 0);
}

TEST_F(Editor, ReadOnlyEditorIgnoresTyping)
{
    open();
    // Button1 is not clicked here, so the editor is given the focus directly and stays locked.
    form->RichEdit1.setFocus();
    type("abc");
    key(Qt::Key_Return);
    EXPECT_EQ(form->RichEdit1.text(), "");
}

TEST_F(Editor, CommittedInputMethodTextIsReportedOncePerCharacter)
{
    open();
    form->Button1.click();
    type("ab");
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("жё😀"));
    // The whole string arrives in one event, yet it must be handled as if its characters were
    // typed one by one. Starting from "ab", the reports see lengths 2, 3 and 4.
    QApplication::sendEvent(editor(), &commit);
    // Reported before each of the three characters: the last report saw
    // "abжё", four characters.
    EXPECT_EQ(form->Label1.caption(), "4");
    EXPECT_EQ(form->RichEdit1.text(), "abжё😀");
    // The emoji takes two UTF-16 units in a QString but counts as one character here: 2 typed plus
    // 3 committed makes 5, where counting units would give 6.
    EXPECT_EQ(form->RichEdit1.textLength(), 5);
}

TEST_F(Editor, PreeditTextIsNotReported)
{
    open();
    form->Button1.click();
    form->Label1.setCaption("untouched");
    // The event carries only text still being composed and an empty commit string, so there is no
    // finished character to report yet.
    QInputMethodEvent preedit(QStringLiteral("k"), {});
    QApplication::sendEvent(editor(), &preedit);
    EXPECT_EQ(form->Label1.caption(), "untouched");
}

struct ShortcutCase {
    const char* name;
    Qt::Key key;
    // Null in the SaveAs row, where the test checks the title of the save dialog and doesn't read
    // this field.
    const char* expectedDialogText; // nullptr: no command runs
};

// Combined with every shortcut, so each command is tried with the editor both writable and
// read-only.
struct EditorState {
    const char* name;
    bool readOnly;
};

void PrintTo(const ShortcutCase& row, std::ostream* out) { *out << row.name; }
// The parameter is a tuple, which GoogleTest prints element by element, so each of its two types
// needs its own overload.
void PrintTo(const EditorState& row, std::ostream* out) { *out << row.name; }

class MenuShortcut : public FormFixture,
                     public ::testing::WithParamInterface<std::tuple<ShortcutCase, EditorState>> {};

// The menu takes the key first, whether or not the editor is read-only, and
// the editor never sees it: Ctrl+X runs Exit and cuts nothing.
TEST_P(MenuShortcut, TakesTheKeyFromTheEditor)
{
    const auto& [shortcut, editorState] = GetParam();
    open();
    form->Button1.click();
    type("text");
    // With everything selected, a Ctrl+X that reached an unlocked editor would cut the text and
    // fail the comparison at the end.
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier); // select all
    // Done only after typing, because a read-only editor would not have taken "text" in.
    form->RichEdit1.setReadOnly(editorState.readOnly);
    // Set after Ctrl+A, which is itself a reported key and would overwrite the word.
    form->Label1.setCaption("untouched");

    // The answer is queued before the key is sent, so it is ready when the dialog opens. Save As
    // opens a save dialog and the other two ask a question; each answer backs out, which leaves
    // the text in place.
    if (shortcut.key == Qt::Key_S)
        dialogs->answerSave(std::nullopt);
    else
        dialogs->answerMessage(platform::DialogResult::Cancel);
    QTest::keyClick(editor(), shortcut.key, Qt::ControlModifier);
    QCoreApplication::processEvents(); // the command runs once the key is handled

    // The first dialog is the name prompt from open() and the second belongs to the command.
    // Backing out means that no further question follows.
    ASSERT_EQ(dialogs->shown().size(), 2U);
    const auto& shown = dialogs->shown().back();
    if (shortcut.key == Qt::Key_S)
        EXPECT_EQ(shown.save().title, "Save ...");
    else
        EXPECT_EQ(shown.message().text, shortcut.expectedDialogText);
    EXPECT_EQ(form->RichEdit1.text(), "text");
    EXPECT_EQ(form->Label1.caption(), "untouched");
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, MenuShortcut,
    ::testing::Combine(
        ::testing::Values(ShortcutCase{"New", Qt::Key_N, "Вы действительно хотите создать новый файл?"},
                          ShortcutCase{"SaveAs", Qt::Key_S, nullptr},
                          ShortcutCase{"Exit", Qt::Key_X, "Вы действительно хотите выйти?"}),
        ::testing::Values(EditorState{"Unlocked", false}, EditorState{"ReadOnly", true})),
    RowName());

TEST_F(Editor, OnlyTheExactShortcutCombinationRunsACommand)
{
    open();
    form->Button1.click();
    QTest::keyClick(editor(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(editor(), Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    // Gives a wrongly triggered command its chance to run, since commands start only after the key
    // is handled. Without this the count below could pass too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs->shown().size(), 1U); // the name prompt only
}

} // namespace

