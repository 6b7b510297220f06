// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowName.h"

#include "Error.h"

#include <gtest/gtest.h>

namespace {

// Checks when platform::errorBoxText adds a period to a message, with one table row per kind of
// ending.
struct PeriodCase {
    const char* name;
    std::string message;
    std::string shown;
};

void PrintTo(const PeriodCase& row, std::ostream* out) { *out << row.name; }


class ErrorBoxPeriod : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(ErrorBoxPeriod, AppendsAPeriodUnlessItEndsInAPeriodOrACharacterBelowIt)
{
    EXPECT_EQ(platform::errorBoxText(GetParam().message), GetParam().shown);
}

// The period is character 46. Endings below it, such as space (32), "!" (33) and "-" (45), stay as
// they are, while "/" (47), ":" (58) and "?" (63) gain one. An empty message stays empty. The
// Cyrillic row ends in a UTF-8 byte above 127, which would compare as negative, and so below the
// period, in a signed char.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxPeriod,
    ::testing::Values(
        PeriodCase{"Empty", "", ""},
        PeriodCase{"Plain", "Stream write error", "Stream write error."},
        PeriodCase{"EndsInPeriod", "Done.", "Done."},
        PeriodCase{"EndsInSpace", "Trailing ", "Trailing "},
        PeriodCase{"EndsInBang", "Stop!", "Stop!"},
        PeriodCase{"EndsInParenthesis", "(see above)", "(see above)"},
        PeriodCase{"EndsInComma", "a,", "a,"},
        PeriodCase{"EndsInHyphen", "a-", "a-"},
        PeriodCase{"EndsInSlash", "/tmp/", "/tmp/."},
        PeriodCase{"EndsInColon", "c:", "c:."},
        PeriodCase{"EndsInQuestionMark", "Why?", "Why?."},
        PeriodCase{"PathWithDot", "Cannot create file /tmp/a.txt", "Cannot create file /tmp/a.txt."},
        PeriodCase{"EndsInCyrillic", "Ошибка", "Ошибка."}),
    RowName());

} // namespace
