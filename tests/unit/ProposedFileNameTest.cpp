// SPDX-License-Identifier: GPL-3.0-or-later
// The file name a save dialog proposes for a user's name, on the rules of
// each system: one name in the dialog's own folder, never a folder or a
// device, cut without splitting a character.
#include "RowName.h"

#include "ProposedFileName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::FileNameSystem;
using platform::proposedFileName;

// One row of the table: a proposed file name is worked out from given on the rules of system and
// must equal proposed. The name labels the row in the test output.
struct NameCase {
    const char* name;
    FileNameSystem system;
    // A std::string rather than a C string, so that a row can hold a zero byte: PosixNul passes
    // the length 7 to keep the bytes after it.
    std::string given;
    std::string proposed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NameCase. A failure then shows the row's name.
void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }

// Counts copies of part, not bytes: "ж" 260 times is 520 bytes of UTF-8 but 260 UTF-16 units, the
// measure the cut rows use. Zero times gives an empty string.
std::string repeated(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

constexpr FileNameSystem posix = FileNameSystem::Posix;
constexpr FileNameSystem windows = FileNameSystem::Windows;

class ProposedFileName : public ::testing::TestWithParam<NameCase> {};

// Compares the whole string, so a row checks the replaced characters and the length after a cut
// together.
TEST_P(ProposedFileName, IsOneFileNameOfTheSystem)
{
    EXPECT_EQ(proposedFileName(GetParam().given, GetParam().system), GetParam().proposed);
}

// 259 "ж" then an emoji (two UTF-16 units): the emoji would end at unit 261.
const std::string emojiAtTheCut = repeated("ж", 259) + "😀.txt";

// Refused characters become "_" one for one: "name. ." ends in three of them and gives "name___".
// A device name counts up to the first dot, so "nul.tar.gz" gets a "_" in front and "COM10.txt"
// does not. The cut at 260 units spares no extension: 300 "ж" and ".txt" leave 260 "ж". An emoji
// after 258 units ends at 260 and stays; after 259 it is dropped whole. The Windows rule for a
// trailing space applies after the cut: 259 "a" and a space give 259 "a" and "_".
INSTANTIATE_TEST_SUITE_P(
    Names, ProposedFileName,
    ::testing::Values(
        NameCase{"PosixPlainName", posix, "Иван Петров.txt", "Иван Петров.txt"},
        NameCase{"WindowsPlainName", windows, "Иван Петров.txt", "Иван Петров.txt"},
        NameCase{"PosixSlash", posix, "Иван/Петров.txt", "Иван_Петров.txt"},
        NameCase{"PosixAbsolutePath", posix, "/etc/passwd.txt", "_etc_passwd.txt"},
        NameCase{"PosixKeepsWhatWindowsRefuses", posix, "a\\b:c*d?e<f>g|h\".txt",
                 "a\\b:c*d?e<f>g|h\".txt"},
        NameCase{"PosixNul", posix, std::string("a\0b.txt", 7), "a_b.txt"},
        NameCase{"PosixDotDot", posix, "..", "__"},
        NameCase{"PosixDeviceNameIsAName", posix, "CON.txt", "CON.txt"},
        NameCase{"WindowsBackslash", windows, "Иван\\Петров.txt", "Иван_Петров.txt"},
        NameCase{"WindowsSlash", windows, "x/../../y.txt", "x_.._.._y.txt"},
        NameCase{"WindowsDrive", windows, "C:\\Windows\\win.ini", "C__Windows_win.ini"},
        NameCase{"WindowsNetworkPath", windows, "\\\\server\\share.txt", "__server_share.txt"},
        NameCase{"WindowsRefusedSigns", windows, "a<b>c:d\"e|f?g*h.txt", "a_b_c_d_e_f_g_h.txt"},
        NameCase{"WindowsControlCharacters", windows, "a\tb\x1f" "c.txt", "a_b_c.txt"},
        NameCase{"WindowsCon", windows, "CON", "_CON"},
        NameCase{"WindowsConWithExtension", windows, "CON.txt", "_CON.txt"},
        NameCase{"WindowsNulTwoExtensions", windows, "nul.tar.gz", "_nul.tar.gz"},
        NameCase{"WindowsAuxLowerCase", windows, "aux.txt", "_aux.txt"},
        NameCase{"WindowsPrnMixedCase", windows, "pRn.txt", "_pRn.txt"},
        NameCase{"WindowsCom1", windows, "COM1.txt", "_COM1.txt"},
        NameCase{"WindowsLpt9", windows, "lpt9.txt", "_lpt9.txt"},
        NameCase{"WindowsComSuperscript", windows, "COM\u00B9.txt", "_COM\u00B9.txt"},
        NameCase{"WindowsConsoleInput", windows, "conin$.txt", "_conin$.txt"},
        NameCase{"WindowsDeviceWithSpacesBeforeTheDot", windows, "NUL  .txt", "_NUL  .txt"},
        NameCase{"WindowsCom10IsAName", windows, "COM10.txt", "COM10.txt"},
        NameCase{"WindowsDeviceInsideAName", windows, "CONSOLE.txt", "CONSOLE.txt"},
        NameCase{"WindowsDeviceAfterALetter", windows, "xNUL.txt", "xNUL.txt"},
        NameCase{"WindowsTrailingDotsAndSpaces", windows, "name. .", "name___"},
        NameCase{"WindowsInnerDotsAndSpacesStay", windows, "  два  пробела  .txt",
                 "  два  пробела  .txt"},
        NameCase{"WindowsOnlyAnExtension", windows, ".txt", ".txt"},
        NameCase{"PosixCutAt260Units", posix, repeated("a", 300), repeated("a", 260)},
        NameCase{"WindowsCutAt260Units", windows, repeated("ж", 300) + ".txt", repeated("ж", 260)},
        NameCase{"PosixEmojiAtTheCut", posix, emojiAtTheCut, repeated("ж", 259)},
        NameCase{"WindowsEmojiAtTheCut", windows, emojiAtTheCut, repeated("ж", 259)},
        NameCase{"EmojiWithinTheLimit", windows, repeated("ж", 258) + "😀.txt",
                 repeated("ж", 258) + "😀"},
        NameCase{"WindowsCutLeavingATrailingSpace", windows, repeated("a", 259) + " b.txt",
                 repeated("a", 259) + "_"}),
    RowName());

} // namespace
