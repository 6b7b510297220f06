// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1251 from the program's UTF-8 and from an editor's UTF-16.
#include "RowName.h"

#include "Windows1251.h"
#include "Windows1251Encoding.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Compares the two ways into Windows-1251, toWindows1251 for UTF-8 and appendWindows1251 for
// UTF-16, with bytes written out by hand, and checks the character table underneath them through
// windows1251ByteOf. Each way has a table of named rows run by one parameterised test. The last
// test has no expected bytes of its own: it compares the conversion of a long text with the same
// text converted character by character.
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
        EncodingCase{"SeparatorsAreNotBreaksInTheProgramsText", "a\xE2\x80\xA9" "b", "a?b"},
        EncodingCase{"EncodedSurrogateBytesEachBecomeOne", "a\xED\xA0\x80" "b", "a???b"},
        EncodingCase{"OverlongBytesEachBecomeOne", "a\xC0\xAF" "b", "a??b"},
        EncodingCase{"BeyondUnicodeBytesEachBecomeOne", "\xF4\x90\x80\x80", "????"},
        EncodingCase{"StrayContinuationByte", "a\x80" "b", "a?b"},
        EncodingCase{"SequenceCutShortByAnother", "\xE4\xB8" "b\xD0\x96", "??b\xC6"},
        EncodingCase{"SequenceCutShortAtTheEnd", "a\xF0\x9F\x98", "a???"},
        EncodingCase{"EveryByteOfTheCodePage", "\xD0\x82\xE2\x80\x9A\xD1\x8F", "\x80\x82\xFF"}),
    RowName());

// The code page's 256 bytes each stand for exactly one character, so a
// slip in the table (two characters on one byte, a byte left out) shows.
TEST(Windows1251CodePage, EveryByteHasExactlyOneCharacter)
{
    std::array<int, 256> characters{};
    // Sixteen bits cover all that windows1251ByteOf accepts, so the loop tries every possible
    // argument.
    for (char32_t c = 0; c < 0x10000; ++c) {
        const auto byte = static_cast<unsigned char>(platform::windows1251ByteOf(static_cast<char16_t>(c)));
        // "?" also stands for whatever has no byte, so it is counted only for the question mark
        // itself; otherwise its counter would run into the thousands.
        if (byte != '?' || c == U'?')
            ++characters[byte];
    }
    // A count of 0 means a byte no character reaches, 2 or more that characters share it.
    for (std::size_t byte = 0; byte < characters.size(); ++byte)
        EXPECT_EQ(characters[byte], 1) << "byte " << byte;
}

struct Utf16Case {
    const char* name;
    std::u16string text;
    // Whether U+2028 and U+2029 become CR LF; if not, they are unmappable and give "?". CR and LF
    // already in the text stay as they are.
    bool breaksAsCrLf;
    std::string bytes;
};

void PrintTo(const Utf16Case& row, std::ostream* out) { *out << row.name; }

class Windows1251FromUtf16 : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Windows1251FromUtf16, EncodesStraightIntoTheBuffer)
{
    const Utf16Case& row = GetParam();
    // Text already in the buffer must survive, since the function appends to it.
    std::string bytes = "kept";
    platform::appendWindows1251(bytes, row.text, row.breaksAsCrLf);
    EXPECT_EQ(bytes, "kept" + row.bytes);
}

// Lone surrogates are built from char16_t values because a string literal can't name them. In the
// row with two high surrogates, the first stands alone and the second pairs with the low one,
// hence two question marks for three units.
INSTANTIATE_TEST_SUITE_P(
    Texts, Windows1251FromUtf16,
    ::testing::Values(
        Utf16Case{"Empty", u"", true, ""},
        Utf16Case{"Cyrillic", u"Жук ёж", true, "\xC6\xF3\xEA \xB8\xE6"},
        Utf16Case{"ParagraphSeparatorAsCrLf", u"a\u2029b", true, "a\r\nb"},
        Utf16Case{"LineSeparatorAsCrLf", u"a\u2028b", true, "a\r\nb"},
        Utf16Case{"OnlyBreaksTakeTwoBytesEach", u"\u2029\u2028\u2029", true, "\r\n\r\n\r\n"},
        Utf16Case{"SeparatorsWithoutBreaks", u"a\u2029b\u2028", false, "a?b?"},
        Utf16Case{"NoBreakSpaceKept", u"a\u00A0b", true, "a\xA0" "b"},
        Utf16Case{"LineFeedKept", u"a\nb\r", true, "a\nb\r"},
        Utf16Case{"SurrogatePairIsOneCharacter", u"x\U0001F600y", true, "x?y"},
        Utf16Case{"LoneHighSurrogate", std::u16string{u'x', char16_t(0xD83D), u'y'}, true, "x?y"},
        Utf16Case{"LoneHighSurrogateAtTheEnd", std::u16string{u'x', char16_t(0xD83D)}, true, "x?"},
        Utf16Case{"LoneLowSurrogate", std::u16string{u'x', char16_t(0xDE00), u'y'}, true, "x?y"},
        Utf16Case{"HighSurrogatesInARow", std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}, true, "??"},
        Utf16Case{"UnmappableAndQuestionMark", u"中?", true, "??"},
        Utf16Case{"C1ControlOfByte98", u"\u0098", true, "\x98"}),
    RowName());

// Long runs of ASCII and Cyrillic letters are converted a vector at a time
// (thirty-two characters where the processor has AVX2, sixteen after them
// and elsewhere): whatever other character comes anywhere in such a run,
// and wherever the run ends, the bytes are those each character gives on
// its own.
TEST(Windows1251FromUtf16Runs, GiveTheBytesOfTheirCharactersOneByOne)
{
    const std::u16string pangram = u"Съешь же этих мягких булок, да выпей чаю. The quick fox";
    // 111 characters: room for three blocks of thirty-two and a remainder of fifteen.
    const std::u16string letters = pangram + u' ' + pangram;
    // Besides breaks, unmappable characters and surrogates, these sit on the edges of ranges:
    // U+007F and U+0080 around the end of ASCII, U+0410 and U+044F as the first and last of the
    // letters А to я, U+040F and U+0450 just outside them.
    const std::u16string others[] = {
        u"ё", u"\u2029", u"\u2028", u"?", u"中", u"\U0001F600", std::u16string(1, char16_t(0xD83D)),
        std::u16string(1, char16_t(0xDE00)), u"\u0098", u"\u007F", u"\u0080", u"\u040F", u"\u0450",
        u"\u03FF", u"\u0410", u"\u044F", u"\uFFFF",
    };
    // The reference result: each call gets a single character, too short for a vector. A surrogate
    // pair goes in whole, since its halves passed separately would give two question marks instead
    // of one.
    const auto oneByOne = [](const std::u16string& text, bool breaksAsCrLf) {
        std::string bytes;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF
                           && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            platform::appendWindows1251(bytes, std::u16string_view(text).substr(i, pair ? 2 : 1), breaksAsCrLf);
            // Skips the low half just converted with its high half.
            i += pair ? 1 : 0;
        }
        return bytes;
    };
    for (const bool breaksAsCrLf : {false, true}) {
        for (const std::u16string& other : others) {
            // Up to and including the size, so the character also comes after the last letter: 112
            // places for each.
            for (std::size_t at = 0; at <= letters.size(); ++at) {
                const std::u16string text = letters.substr(0, at) + other + letters.substr(at);
                std::string bytes;
                platform::appendWindows1251(bytes, text, breaksAsCrLf);
                // ASSERT ends the test at the first mismatch, which keeps one slip from being
                // reported for thousands of combinations.
                ASSERT_EQ(bytes, oneByOne(text, breaksAsCrLf))
                    << "character " << static_cast<unsigned>(other[0]) << " at " << at;
            }
        }
        // Plain runs of 0 to 111 letters, so the end falls at every offset within a block.
        for (std::size_t length = 0; length <= letters.size(); ++length) {
            std::string bytes;
            platform::appendWindows1251(bytes, letters.substr(0, length), breaksAsCrLf);
            ASSERT_EQ(bytes, oneByOne(letters.substr(0, length), breaksAsCrLf)) << "length " << length;
        }
    }
}

// A report's text can be megabytes, and is encoded a stretch at a time:
// a character of two code units, or a break that takes two bytes, gives
// its bytes wherever it falls in a long text, the edges of those stretches
// (at a power of two) included.
TEST(Windows1251FromUtf16Long, GivesEachCharacterItsBytesWhereverItFalls)
{
    struct Other {
        std::u16string text;
        std::string bytes;
    };
    const Other others[] = {{u"\U0001F600", "?"}, {u"\u2029", "\r\n"}, {u"\u2029\u2028", "\r\n\r\n"}};
    constexpr std::size_t length = 70000;
    for (const Other& other : others) {
        for (std::size_t edge = 1024; edge < length; edge *= 2) {
            for (std::size_t at = edge - 2; at <= edge + 1; ++at) {
                const std::u16string text = std::u16string(at, u'ж') + other.text + std::u16string(length - at, u'b');
                std::string bytes = "kept";
                platform::appendWindows1251(bytes, text, true);
                ASSERT_EQ(bytes, "kept" + std::string(at, '\xE6') + other.bytes + std::string(length - at, 'b'))
                    << "character " << static_cast<unsigned>(other.text[0]) << " at " << at;
            }
        }
    }
}

} // namespace
