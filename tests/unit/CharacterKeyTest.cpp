// SPDX-License-Identifier: GPL-3.0-or-later
// Which key presses every back end counts as typed characters.
#include "RowName.h"

#include "CharacterKey.h"

#include <gtest/gtest.h>

namespace {

using platform::KeyPress;
using platform::NamedKey;

// Checks platform::isCharacterKey against a table of key presses, each with the verdict expected
// for it. Small builders make a press with its flags off, then switch on control, altOrMeta or
// latinLetter, and a parameterised test runs once per row under the row's name.
struct KeyCase {
    const char* name;
    KeyPress press;
    bool counts;
};

// GoogleTest finds this by argument type and prints the row's name in place of its raw bytes.
void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }

KeyPress typed(std::u16string_view text) { return {NamedKey::Other, false, false, false, text}; }
KeyPress named(NamedKey key, std::u16string_view text) { return {key, false, false, false, text}; }
// The press is taken and returned by value, so the wrappers nest:
// ctrl(alt(letterKey(typed(u"a")))) sets three flags on one press.
KeyPress ctrl(KeyPress press) { press.control = true; return press; }
KeyPress alt(KeyPress press) { press.altOrMeta = true; return press; }
KeyPress letterKey(KeyPress press) { press.latinLetter = true; return press; }

class CharacterKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CharacterKey, CountsAsTheEditorDoes)
{
    EXPECT_EQ(platform::isCharacterKey(GetParam().press), GetParam().counts);
}

// Rows sit on both sides of each limit: "~" (U+007E) counts, U+007F to U+009F do not, U+00A0
// counts again. With control held, a typed key counts only if latinLetter is set, even without
// text, while Enter counts regardless. With altOrMeta set, no row counts.
INSTANTIATE_TEST_SUITE_P(
    Keys, CharacterKey,
    ::testing::Values(
        KeyCase{"Letter", letterKey(typed(u"a")), true},
        KeyCase{"Cyrillic", typed(u"ж"), true},
        KeyCase{"Space", typed(u" "), true},
        KeyCase{"NoBreakSpace", typed(u"\u00A0"), true},
        KeyCase{"Backspace", named(NamedKey::Backspace, u"\b"), true},
        KeyCase{"Enter", named(NamedKey::Enter, u"\r"), true},
        KeyCase{"EnterWithoutText", named(NamedKey::Enter, u""), true},
        KeyCase{"CtrlEnter", ctrl(named(NamedKey::Enter, u"\r")), true},
        KeyCase{"Escape", named(NamedKey::Escape, u"\x1b"), true},
        KeyCase{"CtrlA", ctrl(letterKey(typed(u"\x01"))), true},
        KeyCase{"CtrlLetterWithoutText", ctrl(letterKey(typed(u""))), true},
        KeyCase{"OutsideTheBmp", typed(u"\U0001F600"), true},
        KeyCase{"FormatCharacter", typed(u"\u200E"), true},
        KeyCase{"PrivateUse", typed(u"\uE000"), true},
        KeyCase{"LastBeforeC1", typed(u"~"), true},
        KeyCase{"FirstAfterC1", typed(u"\u00A0"), true},
        KeyCase{"Tab", named(NamedKey::Tab, u"\t"), false},
        KeyCase{"CtrlTab", ctrl(named(NamedKey::Tab, u"\t")), false},
        KeyCase{"Delete", named(NamedKey::Delete, u"\x7f"), false},
        KeyCase{"KeyWithoutText", typed(u""), false},
        KeyCase{"ControlCharacterText", typed(u"\x1f"), false},
        KeyCase{"DelText", typed(u"\x7f"), false},
        KeyCase{"C1ControlText", typed(u"\u0085"), false},
        KeyCase{"LastC1Control", typed(u"\u009F"), false},
        KeyCase{"AltLetter", alt(letterKey(typed(u"a"))), false},
        KeyCase{"AltEnter", alt(named(NamedKey::Enter, u"\r")), false},
        KeyCase{"AltBackspace", alt(named(NamedKey::Backspace, u"\b")), false},
        KeyCase{"CtrlAltLetter", ctrl(alt(letterKey(typed(u"a")))), false},
        KeyCase{"CtrlDigit", ctrl(typed(u"1")), false},
        KeyCase{"CtrlCyrillicLetter", ctrl(typed(u"ж")), false}),
    RowName());

} // namespace
