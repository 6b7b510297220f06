// SPDX-License-Identifier: GPL-3.0-or-later
// Which WM_CHAR messages the editor reports before applying them, from the
// character and the key that made it, with the modifiers held.
#include "KeyMessage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using platform::win32::CharacterMessage;
using platform::win32::isCharacterKey;

struct Case {
    const char* name;
    CharacterMessage message;
    bool counts;
};

void PrintTo(const Case& row, std::ostream* out)
{
    *out << row.name;
}

class CharacterKeyTest : public testing::TestWithParam<Case> {};

TEST_P(CharacterKeyTest, CountsAsTheRuleSays)
{
    EXPECT_EQ(isCharacterKey(GetParam().message), GetParam().counts);
}

constexpr UINT noKey = 0;

INSTANTIATE_TEST_SUITE_P(
    Keys, CharacterKeyTest,
    testing::Values(
        Case{"LatinLetter", {L'a', 'A', false, false}, true},
        Case{"CyrillicLetter", {L'ж', 'J', false, false}, true},
        Case{"Space", {L' ', VK_SPACE, false, false}, true},
        Case{"Digit", {L'7', '7', false, false}, true},
        Case{"Backspace", {L'\b', VK_BACK, false, false}, true},
        Case{"CtrlBackspace", {0x7F, VK_BACK, true, false}, true},
        Case{"Enter", {L'\r', VK_RETURN, false, false}, true},
        Case{"CtrlEnter", {L'\n', VK_RETURN, true, false}, true},
        Case{"Escape", {0x1B, VK_ESCAPE, false, false}, true},
        Case{"CtrlLetter", {0x16, 'V', true, false}, true},
        Case{"CtrlLetterOnCyrillicLayout", {0x01, 'A', true, false}, true},
        // Ctrl+I is the tab character, but a letter with Ctrl.
        Case{"CtrlI", {L'\t', 'I', true, false}, true},
        Case{"Tab", {L'\t', VK_TAB, false, false}, false},
        Case{"ShiftTab", {L'\t', VK_TAB, false, false}, false},
        // Ctrl+[ is the escape character, but no letter.
        Case{"CtrlBracket", {0x1B, VK_OEM_4, true, false}, false},
        Case{"CtrlDigit", {0x1E, '6', true, false}, false},
        Case{"AltLetter", {L'x', 'X', false, true}, false},
        // AltGr is Ctrl and Alt together, and types a character.
        Case{"AltGrCharacter", {L'€', 'E', true, true}, true},
        Case{"AltGrOnCyrillicLayout", {L'₽', '8', true, true}, true},
        Case{"SentText", {L'ю', VK_PACKET, false, false}, true},
        Case{"SentControlCharacter", {0x07, VK_PACKET, false, false}, false},
        Case{"SurrogateHalf", {0xD83D, VK_PACKET, false, false}, true},
        Case{"InputMethodCharacter", {L'語', VK_PROCESSKEY, false, false}, true},
        Case{"C1ControlCharacter", {0x85, noKey, false, false}, false},
        Case{"Delete", {0x7F, VK_DELETE, false, false}, false}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

} // namespace
