// SPDX-License-Identifier: GPL-3.0-or-later
// Start, Finish, the clock and the live figures.
#include "FormFixture.h"
#include "RowName.h"

#include "platform/Clipboard.h"

namespace {

using platform::test::Key;
using platform::test::KeyStroke;

using Typing = FormFixture;
using State = FormFixture::State;
using Figures = FormFixture::Figures;

// The first value is 1 only while typing. The two stopped states differ in the last flag alone:
// false after Finish, true after Save As.
constexpr State ready{0, true, true, true};
constexpr State typing{1, false, false, true};
constexpr State finished{0, true, false, false};
constexpr State stoppedBySave{0, true, false, true};

TEST_F(Typing, StartsReady)
{
    open();
    EXPECT_EQ(state(), ready);
    EXPECT_EQ(figures(), (Figures{"0", "0", "0"}));
}

TEST_F(Typing, StartAndFinishMoveThroughTheStates)
{
    open();
    platform::test::click(form->Button1);
    EXPECT_EQ(state(), typing);
    // The count stands at 1 before the first tick has run; the tick sums in the tests below start
    // from this 1.
    EXPECT_EQ(TickCount, 1);
    EXPECT_TRUE(form->RichEdit1.hasFocus());

    platform::test::click(form->Button2);
    EXPECT_EQ(state(), finished);
}

TEST_F(Typing, SaveAsWhileTypingStopsWithFinishStillShown)
{
    open();
    platform::test::click(form->Button1);
    // Queued before the click that opens the dialog. The answer holds no choice, yet typing has
    // stopped afterwards.
    dialogs->answerSave(std::nullopt);
    platform::test::click(form->SaveAs1);
    EXPECT_EQ(state(), stoppedBySave);
}

// New during a test returns to Ready: keys typed before the next Start go
// nowhere, and Space on Start, which has the focus, starts it.
TEST_F(Typing, NewWhileTypingReturnsToReady)
{
    open();
    platform::test::click(form->Button1);
    type("abc");
    // The answers are queued in the order the message boxes use them, before the click that brings
    // the boxes up.
    dialogs->answerMessage(platform::DialogResult::Yes);
    dialogs->answerMessage(platform::DialogResult::No);
    platform::test::click(form->New1);
    EXPECT_EQ(state(), ready);
    ASSERT_TRUE(form->Button1.hasFocus());

    type("xy");
    EXPECT_EQ(form->RichEdit1.text(), "");
    keyToFocus(Key::Character, platform::test::NoModifier, U' ');
    EXPECT_EQ(state(), typing);
}

TEST_F(Typing, FinishBeforeStartChangesNothing)
{
    open();
    platform::test::click(form->Button2);
    EXPECT_EQ(state(), ready);
}

struct ButtonKey {
    const char* name;
    KeyStroke stroke;
    bool presses;
};

void PrintTo(const ButtonKey& row, std::ostream* out) { *out << row.name; }

// FormFixture is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ButtonKeys : public FormFixture, public ::testing::WithParamInterface<ButtonKey> {};

// The keys that press a focused button; Start has the focus after the
// name prompt.
TEST_P(ButtonKeys, PressStartAndFinish)
{
    open();
    ASSERT_TRUE(form->Button1.hasFocus());
    platform::test::press(form->Button1, GetParam().stroke);
    EXPECT_EQ(state(), GetParam().presses ? typing : ready);
    if (!GetParam().presses)
        return;
    // Start moved the focus to RichEdit1, so Finish has to be given it before the key is pressed.
    form->Button2.setFocus();
    platform::test::press(form->Button2, GetParam().stroke);
    EXPECT_EQ(state(), finished);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonKeys,
    ::testing::Values(ButtonKey{"Space", {Key::Character, U' '}, true},
                      ButtonKey{"Enter", {Key::Return}, true},
                      ButtonKey{"KeypadEnter", {Key::KeypadEnter}, true},
                      ButtonKey{"CtrlEnterIsNotAPress", {Key::Return, 0, platform::test::Ctrl}, false}),
    RowName());

// A second is counted when TickCount reaches a multiple of ten. Start leaves it at 1, so 8 ticks
// make 9 and show nothing, the 9th makes 10 and shows "1", and ten more make 20 and show "2".
TEST_F(Typing, SecondsCountFromNineTicksAfterStartThenEveryTen)
{
    open();
    platform::test::click(form->Button1);
    tick(8);
    EXPECT_EQ(form->Label2.caption(), "0");
    tick(1);
    EXPECT_EQ(form->Label2.caption(), "1");
    tick(9);
    EXPECT_EQ(form->Label2.caption(), "1");
    tick(1);
    EXPECT_EQ(form->Label2.caption(), "2");
}

TEST_F(Typing, ClockStandsStillWhileStoppedButTicksGoOnCounting)
{
    open();
    platform::test::click(form->Button1);
    // 1 + 19 = 20 ticks, which is two seconds on the clock when Finish stops it.
    tick(19);
    platform::test::click(form->Button2);
    const int ticksBefore = TickCount;
    tick(50);
    EXPECT_EQ(form->Label2.caption(), "2");
    EXPECT_EQ(TickCount, ticksBefore + 50);
    EXPECT_EQ(ElapsedSeconds, 2);
}

TEST_F(Typing, EveryTickEmptiesTheClipboardWhateverTheState)
{
    open();
    // Taken after open(), so that clearings made while opening do not count. The 3 + 2 + 1 ticks
    // then give six, and the two clicks add none.
    const int before = clipboard->clears();
    tick(3);
    platform::test::click(form->Button1);
    tick(2);
    platform::test::click(form->Button2);
    tick(1);
    EXPECT_EQ(clipboard->clears(), before + 6);
}

// Emptied from a tick, the clipboard keeps the pace of the clock's timer:
// its period reaches the backend, which allows itself one immediate
// clearing of another program's copy per period. Outside a tick none is
// given.
TEST_F(Typing, TheClearingTakesItsPaceFromTheClocksTimer)
{
    open();
    platform::Clipboard::clear();
    EXPECT_EQ(clipboard->pacePeriod(), std::chrono::steady_clock::duration::zero());
    tick();
    EXPECT_EQ(clipboard->pacePeriod(), std::chrono::milliseconds(100));
}

// The label takes the text's length before the key goes in: at "c" the text is still "ab", so it
// shows 2.
TEST_F(Typing, TheCountLagsOneKeyBehindTheText)
{
    open();
    platform::test::click(form->Button1);
    type("abc");
    EXPECT_EQ(form->Label1.caption(), "2");
    EXPECT_EQ(form->RichEdit1.text(), "abc");
    type("d");
    EXPECT_EQ(form->Label1.caption(), "3");
}

// Enter goes in as CR and LF, so "c" finds a length of 2 + 2 = 4 and "d" finds 5.
TEST_F(Typing, EnterAddsTwoCharacters)
{
    open();
    platform::test::click(form->Button1);
    type("ab");
    key(Key::Return);
    type("c");
    EXPECT_EQ(form->Label1.caption(), "4");
    type("d");
    EXPECT_EQ(form->Label1.caption(), "5");
    EXPECT_EQ(form->RichEdit1.text(), "ab\r\ncd");
}

// The length is read before the deletion, so the label shows 3 while the text is already down to
// two characters.
TEST_F(Typing, BackspaceCountsTheCharacterItDeletes)
{
    open();
    platform::test::click(form->Button1);
    type("abc");
    key(Key::Backspace);
    EXPECT_EQ(form->Label1.caption(), "3");
    EXPECT_EQ(form->RichEdit1.text(), "ab");
}

TEST_F(Typing, RateIsCharactersPerMinuteTruncated)
{
    open();
    platform::test::click(form->Button1);
    type(std::string(45, 'x'));
    // Set directly, to spare the ticks. The "y" finds 45 characters: 45 * 60 / 7 = 385.7, cut to
    // 385. Counting the "y" as well would give 394.
    ElapsedSeconds = 7;
    type("y");
    EXPECT_EQ(form->Label3.caption(), "385");
}

// With zero seconds elapsed there is no rate to work out, and the label stays "0". At one second
// the "!" finds five characters: 5 * 60 / 1 = 300.
TEST_F(Typing, KeysInTheFirstSecondLeaveTheRate)
{
    open();
    platform::test::click(form->Button1);
    tick(8);
    type("hello");
    EXPECT_EQ(form->Label3.caption(), "0");
    tick(1);
    type("!");
    EXPECT_EQ(form->Label3.caption(), "300");
}

TEST_F(Typing, RateIsNotRecomputedOnTicks)
{
    open();
    platform::test::click(form->Button1);
    tick(9);
    type("ab");
    EXPECT_EQ(form->Label3.caption(), "60");
    // TickCount goes from 10 to 40, so the seconds reach 4 while the rate stays at the 60 that "b"
    // set from one character in one second.
    tick(30);
    EXPECT_EQ(form->Label3.caption(), "60");
    EXPECT_EQ(form->Label2.caption(), "4");
}

// Both large products exceed 2,147,483,647, the largest 32-bit signed value: 40,000,000 * 60 is
// already 2,400,000,000.
TEST_F(Typing, RateOfAVeryLongTextDoesNotOverflow)
{
    EXPECT_EQ(charactersPerMinute(40'000'000, 1), 2'400'000'000);
    EXPECT_EQ(charactersPerMinute(2'147'483'647, 1), 128'849'018'820);
    EXPECT_EQ(charactersPerMinute(7, 60), 7);
}

TEST_F(Typing, BeforeStartTypingChangesNoTextButShowsTheLength)
{
    open();
    // Without the sentinel, a "0" left from opening the form would look the same as one written by
    // the keys.
    form->Label1.setCaption("sentinel");
    type("abc");
    EXPECT_EQ(form->RichEdit1.text(), "");
    EXPECT_EQ(form->Label1.caption(), "0");
}

TEST_F(Typing, AfterFinishKeysShowTheUnchangedLength)
{
    open();
    platform::test::click(form->Button1);
    type("abcd");
    platform::test::click(form->Button2);
    // Ticks do not refresh the count, which stays one behind at 3. The next key changes no text
    // but shows the full length, 4.
    tick(20);
    EXPECT_EQ(form->Label1.caption(), "3");
    type("xy");
    EXPECT_EQ(form->Label1.caption(), "4");
    EXPECT_EQ(form->RichEdit1.text(), "abcd");
}

TEST_F(Typing, AClipboardFailureIsShownOnceAndTheTicksThenRecoverSilently)
{
    open();
    platform::test::click(form->Button1);
    clipboard->setFailing(true);
    // More failing ticks while the first box is open are not shown.
    dialogs->whileNextErrorBoxOpen([this] { tick(5); });
    // Five more ticks run inside this one while its box is open, so TickCount goes from 1 to 7.
    tick(1);
    EXPECT_EQ(dialogs->errorTexts(), std::vector<std::string>{"Cannot open clipboard."});
    EXPECT_EQ(dialogs->shown().back().message().caption, "Tastorun");
    // The clock went on through the failing ticks.
    EXPECT_EQ(TickCount, 7);

    clipboard->setFailing(false);
    const auto shownBefore = dialogs->shown().size();
    // 7 + 3 = 10 ticks, so the first second falls due here: the failing ticks counted towards it.
    tick(3);
    EXPECT_EQ(dialogs->shown().size(), shownBefore);
    EXPECT_EQ(form->Label2.caption(), "1");
}

// A tick clears the clipboard before it lays out the form, so a failed clearing leaves RichEdit1
// at its old width. The next tick that succeeds catches up, giving 690 for a form 700 wide.
TEST_F(Typing, AFailedClipboardTickSkipsTheLayoutUntilTheNextTick)
{
    open();
    form->setWidth(700);
    clipboard->setFailing(true);
    tick(1);
    EXPECT_NE(form->RichEdit1.width(), 690);
    clipboard->setFailing(false);
    tick(1);
    EXPECT_EQ(form->RichEdit1.width(), 690);
}

} // namespace
