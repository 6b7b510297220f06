// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowName.h"

#include "platform/Windows1251.h"

#include <gtest/gtest.h>

namespace {

struct EncodingCase {
    const char* name;
    std::string utf8;
    std::string bytes;
};

void PrintTo(const EncodingCase& row, std::ostream* out) { *out << row.name; }


class Windows1251 : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Windows1251, EncodesOneBytePerCharacter)
{
    EXPECT_EQ(platform::toWindows1251(GetParam().utf8), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Windows1251,
    ::testing::Values(
        EncodingCase{"Empty", "", ""},
        EncodingCase{"Ascii", "Hello, world\r\n", "Hello, world\r\n"},
        EncodingCase{"Cyrillic", "Иван Петров", "\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2"},
        EncodingCase{"YoAndUkrainian", "ёЁіЇ", "\xB8\xA8\xB3\xAF"},
        EncodingCase{"Euro", "€", "\x88"},
        EncodingCase{"Unmappable", "a\xE4\xB8\xAD" "b", "a?b"},          // 中
        EncodingCase{"OutsideTheBmp", "x\xF0\x9F\x98\x80y", "x?y"},       // 😀: one character, one byte
        EncodingCase{"OnlyUnmappable", "\xE4\xB8\xAD\xF0\x9F\x98\x80\xC3\xA4", "???"},
        EncodingCase{"RealSubstituteKept", "\x1A\xE4\xB8\xAD\x1A", "\x1A?\x1A"},
        EncodingCase{"QuestionMarkKept", "?", "?"},
        EncodingCase{"NoBreakSpaceAndSoftHyphen", "\xC2\xA0\xC2\xAD", "\xA0\xAD"},
        EncodingCase{"InvisibleMarkIsNotDropped", "a\xE2\x80\x8E" "b", "a?b"},     // U+200E
        EncodingCase{"InvalidUtf8BytesEachBecomeOne", "a\xED\xA0\x80" "b", "a???b"},
        EncodingCase{"EveryByteOfTheCodePage", "\xD0\x82\xE2\x80\x9A\xD1\x8F", "\x80\x82\xFF"}),
    RowName());

} // namespace
