// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the message dialog worked out before any widget shows it.
#include "MessageRules.h"
#include "RowName.h"

#include "platform/MessageDialog.h"

#include <gtest/gtest.h>

namespace {

using platform::DialogButton;
using platform::MessageKind;
using B = DialogButton;

struct ButtonCase {
    const char* name;
    std::vector<DialogButton> given;
    std::vector<DialogButton> shown;
    DialogButton defaultButton;
    DialogButton escapeButton;
};

void PrintTo(const ButtonCase& row, std::ostream* out) { *out << row.name; }


class MessageButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(MessageButtons, StandInOrderWithTheirDefaultAndEscape)
{
    const auto request = platform::messageRequest("text", MessageKind::Confirmation, GetParam().given);
    EXPECT_EQ(request.buttons, GetParam().shown);
    EXPECT_EQ(request.defaultButton, GetParam().defaultButton);
    EXPECT_EQ(request.escapeButton, GetParam().escapeButton);
}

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

TEST(MessageRequest, ResultsKeepTheirNumbers)
{
    EXPECT_EQ(static_cast<int>(platform::resultOf(B::OK)), 1);
    EXPECT_EQ(static_cast<int>(platform::resultOf(B::Cancel)), 2);
    EXPECT_EQ(static_cast<int>(platform::resultOf(B::Yes)), 6);
    EXPECT_EQ(static_cast<int>(platform::resultOf(B::No)), 7);
}

TEST(ErrorBoxRequest, HasTheTitleAStopIconOneOkAndThePeriod)
{
    const auto request = platform::errorBoxRequest("Tastorun", "Cannot open clipboard");
    EXPECT_EQ(request.caption, "Tastorun");
    EXPECT_EQ(request.kind, MessageKind::Error);
    EXPECT_EQ(request.text, "Cannot open clipboard.");
    EXPECT_EQ(request.buttons, std::vector<DialogButton>{B::OK});
}

} // namespace
