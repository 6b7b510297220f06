// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the message dialog worked out before any widget shows it.
#include "MessageRules.h"
#include "RowName.h"

#include "DialogHost.h"
#include "platform/MessageDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::DialogButton;
using platform::MessageKind;
using B = DialogButton;

// Calls MessageDialog::request and ErrorBox::request directly and compares the plain values they
// return, so no window opens. The button sets form a table run through one parameterised test.
// Caption, line breaks, result numbers and the error box each have a test of their own. No test
// leaves state behind for another.
struct ButtonCase {
    const char* name;
    // Mostly listed out of order on purpose, so that a request which merely copied its input would
    // fail.
    std::vector<DialogButton> given;
    std::vector<DialogButton> shown;
    DialogButton defaultButton;
    DialogButton escapeButton;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const ButtonCase& row, std::ostream* out) { *out << row.name; }


class MessageButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(MessageButtons, StandInOrderWithTheirDefaultAndEscape)
{
    const auto request = platform::messageRequest("text", MessageKind::Confirmation, GetParam().given);
    EXPECT_EQ(request.buttons, GetParam().shown);
    EXPECT_EQ(request.defaultButton, GetParam().defaultButton);
    EXPECT_EQ(request.escapeButton, GetParam().escapeButton);
}

// With all four buttons OK is the default ahead of Yes, and Cancel takes Escape ahead of No; No
// takes it only where Cancel is absent.
INSTANTIATE_TEST_SUITE_P(
    Sets, MessageButtons,
    ::testing::Values(
        ButtonCase{"YesNo", {B::No, B::Yes}, {B::Yes, B::No}, B::Yes, B::No},
        ButtonCase{"OkCancel", {B::Cancel, B::OK}, {B::OK, B::Cancel}, B::OK, B::Cancel},
        ButtonCase{"OkOnly", {B::OK}, {B::OK}, B::OK, B::OK},
        ButtonCase{"All", {B::Cancel, B::OK, B::No, B::Yes}, {B::Yes, B::No, B::OK, B::Cancel}, B::OK, B::Cancel},
        ButtonCase{"YesNoCancel", {B::Yes, B::No, B::Cancel}, {B::Yes, B::No, B::Cancel}, B::Yes, B::Cancel}),
    RowName());

TEST(MessageRequest, KindSetsTheCaption)
{
    EXPECT_EQ(platform::messageRequest("", MessageKind::Confirmation, {B::OK}).caption, "Confirm");
    EXPECT_EQ(platform::messageRequest("", MessageKind::Warning, {B::OK}).caption, "Warning");
}

TEST(MessageRequest, CrLfAndCrLfPairsStartNewLines)
{
    EXPECT_EQ(platform::messageRequest("a\rb\nc\r\nd", MessageKind::Warning, {B::OK}).text, "a\nb\nc\nd");
}

TEST(ErrorBoxRequest, HasTheTitleAStopIconOneOkAndThePeriod)
{
    const auto request = platform::errorBoxRequest("Tastorun", "Cannot open clipboard");
    EXPECT_EQ(request.caption, "Tastorun");
    EXPECT_EQ(request.kind, MessageKind::Error);
    EXPECT_EQ(request.text, "Cannot open clipboard.");
    EXPECT_EQ(request.buttons, std::vector<DialogButton>{B::OK});
}

// Each button's words and the answer it gives, the same on every back end.
struct ButtonWordsCase {
    const char* name;
    DialogButton button;
    std::string words;
    platform::DialogResult result;
};

void PrintTo(const ButtonWordsCase& row, std::ostream* out) { *out << row.name; }

class ButtonWords : public ::testing::TestWithParam<ButtonWordsCase> {};

TEST_P(ButtonWords, AreTheSameOnEveryBackEnd)
{
    EXPECT_EQ(platform::buttonWords(GetParam().button), GetParam().words);
    EXPECT_EQ(platform::resultOf(GetParam().button), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonWords,
    ::testing::Values(ButtonWordsCase{"Yes", B::Yes, "&Yes", platform::DialogResult::Yes},
                      ButtonWordsCase{"No", B::No, "&No", platform::DialogResult::No},
                      ButtonWordsCase{"OK", B::OK, "OK", platform::DialogResult::OK},
                      ButtonWordsCase{"Cancel", B::Cancel, "Cancel", platform::DialogResult::Cancel}),
    RowName());

// The prompt's default text is cut to the 255 UTF-16 units its field holds,
// never inside a character.
struct PromptDefaultCase {
    const char* name;
    std::string given;
    std::string shown;
};

std::string times(int count, const std::string& piece)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

void PrintTo(const PromptDefaultCase& row, std::ostream* out) { *out << row.name; }

class PromptDefault : public ::testing::TestWithParam<PromptDefaultCase> {};

TEST_P(PromptDefault, IsCutToWhatTheFieldHolds)
{
    const platform::InputRequest request = platform::inputRequest("Caption", "Prompt", GetParam().given);
    EXPECT_EQ(request.defaultText, GetParam().shown);
    EXPECT_EQ(request.caption, "Caption");
    EXPECT_EQ(request.prompt, "Prompt");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PromptDefault,
    ::testing::Values(
        PromptDefaultCase{"Empty", "", ""},
        PromptDefaultCase{"Short", "Оля", "Оля"},
        PromptDefaultCase{"Exactly255", std::string(255, 'z'), std::string(255, 'z')},
        PromptDefaultCase{"LatinOver", std::string(300, 'z'), std::string(255, 'z')},
        // Two bytes a letter, one unit: 255 letters stay.
        PromptDefaultCase{"CyrillicOver", times(300, "ж"), times(255, "ж")},
        // Two units an emoji: 127 fit, the 128th would need 256.
        PromptDefaultCase{"EmojiOver", times(200, "😀"), times(127, "😀")},
        PromptDefaultCase{"EmojiAtTheCutIsLeftOut", std::string(254, 'a') + "😀", std::string(254, 'a')},
        PromptDefaultCase{"EmojiEndingAtTheCutStays", std::string(253, 'a') + "😀b", std::string(253, 'a') + "😀"}),
    RowName());

} // namespace
