// SPDX-License-Identifier: GPL-3.0-or-later
// What a character is in UTF-16 text: the count the program shows and
// reports, and the pieces committed input-method text is applied in.
#include "RowName.h"

#include "Utf16Characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char16_t high = 0xD83D; // 😀 is D83D DE00
constexpr char16_t low = 0xDE00;

struct TextCase {
    const char* name;
    std::u16string text;
    std::int64_t count;
    std::vector<std::u16string> characters; // the text split as it is applied
};

void PrintTo(const TextCase& row, std::ostream* out) { *out << row.name; }

class Utf16Characters : public ::testing::TestWithParam<TextCase> {};

std::vector<std::u16string> split(std::u16string_view text)
{
    std::vector<std::u16string> pieces;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = platform::characterLengthAt(text, i);
        pieces.emplace_back(text.substr(i, length));
        i += length;
    }
    return pieces;
}

TEST_P(Utf16Characters, CountOneEachAndBreaksTwo)
{
    EXPECT_EQ(platform::characterCount(std::u16string_view(GetParam().text)), GetParam().count);
}

TEST_P(Utf16Characters, SplitOneCharacterAPiece)
{
    EXPECT_EQ(split(GetParam().text), GetParam().characters);
}

// A text with no unit that may count otherwise counts its units.
TEST_P(Utf16Characters, CountIsTheLengthWhereNoUnitSaysOtherwise)
{
    const std::u16string& text = GetParam().text;
    bool plain = true;
    for (const char16_t unit : text)
        plain = plain && !platform::mayCountOtherThanItsUnits(unit);
    EXPECT_TRUE(!plain || GetParam().count == static_cast<std::int64_t>(text.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16Characters,
    ::testing::Values(
        TextCase{"Empty", u"", 0, {}},
        TextCase{"Latin", u"ab", 2, {u"a", u"b"}},
        TextCase{"Cyrillic", u"жё", 2, {u"ж", u"ё"}},
        TextCase{"Pair", {high, low}, 1, {{high, low}}},
        TextCase{"PairsSideBySide", {u'a', high, low, high, low}, 3, {u"a", {high, low}, {high, low}}},
        // A lone half is a character of its own; so is each of two highs.
        TextCase{"LoneHigh", {high, u'a'}, 2, {{high}, u"a"}},
        TextCase{"LoneLow", {low, u'a'}, 2, {{low}, u"a"}},
        TextCase{"LowBeforeHigh", {low, high}, 2, {{low}, {high}}},
        TextCase{"HighHighLow", {high, high, low}, 2, {{high}, {high, low}}},
        TextCase{"HighAtTheEnd", {u'a', high}, 2, {u"a", {high}}},
        TextCase{"CrLf", u"a\r\nb", 4, {u"a", u"\r", u"\n", u"b"}},
        TextCase{"LoneLf", u"a\nb", 4, {u"a", u"\n", u"b"}},
        TextCase{"LoneCr", u"a\rb", 3, {u"a", u"\r", u"b"}},
        TextCase{"LineAndParagraphSeparators", u"a\u2028b\u2029", 6, {u"a", u"\u2028", u"b", u"\u2029"}},
        TextCase{"PairAfterABreak", {u'\n', high, low}, 3, {u"\n", {high, low}}}),
    RowName());

} // namespace
