// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the message dialog worked out before any widget shows it.
#include "RowName.h"

#include "DialogHost.h"
#include "platform/MessageDialog.h"

#include <gtest/gtest.h>

namespace {

using platform::DialogButton;
using platform::MessageDialog;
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
    const auto request = MessageDialog::request("text", MessageKind::Confirmation, GetParam().given);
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
    EXPECT_EQ(MessageDialog::request("", MessageKind::Confirmation, {B::OK}).caption, "Confirm");
    EXPECT_EQ(MessageDialog::request("", MessageKind::Warning, {B::OK}).caption, "Warning");
}

TEST(MessageRequest, CrLfAndCrLfPairsStartNewLines)
{
    EXPECT_EQ(MessageDialog::request("a\rb\nc\r\nd", MessageKind::Warning, {B::OK}).text, "a\nb\nc\nd");
}

TEST(ErrorBoxRequest, HasTheTitleAStopIconOneOkAndThePeriod)
{
    const auto request = platform::ErrorBox::request("Tastorun", "Cannot open clipboard");
    EXPECT_EQ(request.caption, "Tastorun");
    EXPECT_EQ(request.kind, MessageKind::Error);
    EXPECT_EQ(request.text, "Cannot open clipboard.");
    EXPECT_EQ(request.buttons, std::vector<DialogButton>{B::OK});
}

} // namespace
