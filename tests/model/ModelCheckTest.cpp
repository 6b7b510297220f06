// SPDX-License-Identifier: GPL-3.0-or-later
// The real window checked against the reference model: random sequences
// from fixed seeds, fixed sequences that once showed a difference, and a
// soak run of many sequences on request:
//
//   TASTORUN_SOAK_SEQUENCES=10000 [TASTORUN_SOAK_SEED=n] [TASTORUN_SOAK_STEPS=300]
//   model_check_tests --gtest_filter='ModelSoak.*'
#include "ModelCheck.h"
#include "ReferenceModel.h"
#include "RowName.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>

namespace {

using namespace model;

// --- The model's own code page table against the system's converter ---

std::string systemWindows1251(char32_t c)
{
    iconv_t converter = iconv_open("CP1251", "UTF-32LE");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return "<no converter>";
    char in[4] = {static_cast<char>(c & 0xff), static_cast<char>((c >> 8) & 0xff),
                  static_cast<char>((c >> 16) & 0xff), static_cast<char>((c >> 24) & 0xff)};
    char out[8] = {};
    char* inPointer = in;
    char* outPointer = out;
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    const std::size_t converted = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (converted == static_cast<std::size_t>(-1))
        return "?";
    return std::string(out, static_cast<std::size_t>(outPointer - out));
}

TEST(ModelCodePage, AgreesWithTheSystemsWindows1251)
{
    std::vector<char32_t> characters;
    for (char32_t c = 0x20; c < 0x7f; ++c)
        characters.push_back(c);
    for (char32_t c = 0xa0; c < 0x500; ++c)
        characters.push_back(c);
    for (char32_t c = 0x2000; c < 0x2200; ++c)
        characters.push_back(c);
    characters.insert(characters.end(), {0x1f600, 0x1d11e, 0x4e2d, 0xe000});
    for (const char32_t c : characters) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_EQ(ReferenceModel::toWindows1251(std::u32string(1, c)), systemWindows1251(c));
    }
}

// --- Random sequences from fixed seeds ----------------------------------

struct SeedCase {
    std::uint64_t seed;
    int sequences;
    int steps;
};

void PrintTo(const SeedCase& c, std::ostream* out) { *out << "seed " << c.seed; }

class RandomSequences : public ::testing::TestWithParam<SeedCase> {};

TEST_P(RandomSequences, MatchTheModelAfterEveryStep)
{
    const SeedCase& c = GetParam();
    std::map<std::string, int> kinds; // signature -> sequences that showed it
    for (int i = 0; i < c.sequences; ++i) {
        const std::uint64_t seed = c.seed * 1000 + static_cast<std::uint64_t>(i);
        const Sequence sequence = randomSequence(seed, c.steps);
        const Outcome outcome = runSequence(sequence);
        if (!outcome.differs)
            continue;
        // Each kind of difference is shrunk and shown once; the rest are counted.
        if (kinds[signatureOf(outcome)]++ > 0)
            continue;
        const Sequence shrunken = shrink(sequence, outcome);
        const Outcome shown = runSequence(shrunken);
        ADD_FAILURE() << differenceReport("Sequence seed " + std::to_string(seed) + ", " + std::to_string(sequence.size())
                                              + " steps, differing after step " + std::to_string(outcome.stepsTaken) + ".",
                                          shrunken, shown);
    }
    for (const auto& [signature, count] : kinds)
        if (count > 1)
            ADD_FAILURE() << count << " of the " << c.sequences << " sequences differ in " << signature;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSequences,
                         ::testing::Values(SeedCase{1, 18, 250}, SeedCase{2, 18, 250}, SeedCase{3, 18, 250},
                                           SeedCase{4, 18, 250}, SeedCase{5, 18, 250}, SeedCase{6, 18, 250},
                                           SeedCase{7, 18, 250}, SeedCase{8, 18, 250}),
                         [](const auto& row) { return "Seed" + std::to_string(row.param.seed); });

// --- Fixed sequences ----------------------------------------------------
// Each once showed a difference between the program and the model.

struct FixedCase {
    const char* name;
    Sequence steps;
};

void PrintTo(const FixedCase& c, std::ostream* out) { *out << c.name; }

class FixedSequences : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedSequences, MatchTheModelAfterEveryStep)
{
    for (const Step& step : GetParam().steps)
        ASSERT_FALSE(step.kind == Step::Kind::Key && step.key < 0) << "no such key in " << describe(step);
    const Outcome outcome = runSequence(GetParam().steps);
    EXPECT_FALSE(outcome.differs) << differenceReport(std::string("Fixed sequence ") + GetParam().name + ".",
                                                      GetParam().steps, outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Found, FixedSequences,
    ::testing::Values(
        // A character beyond the Basic Multilingual Plane is a character key
        // like any other: the count and the rate are refreshed before it.
        FixedCase{"AstralCharacterKeyRefreshesTheFigures",
                  {open(std::nullopt), start(), ticks(9), press("Space"), press("😀")}},
        FixedCase{"AstralCharacterKeyRefreshesTheCountWhileLocked",
                  {open("Иван Петров"), press("a"), start(), press("5"), finish(), press("𝄞")}},
        // Format and private-use characters go into the text, so they are
        // announced too; the soft hyphen is even a Windows-1251 character.
        FixedCase{"FormatCharacterKeyRefreshesTheCount",
                  {open("Пётр Ёлкин"), start(), press("й"), press("LeftToRightMark")}},
        FixedCase{"SoftHyphenKeyRefreshesTheCount", {open("Иван Петров"), start(), press("a"), press("SoftHyphen")}},
        FixedCase{"PrivateUseKeyRefreshesTheCount", {open("Иван Петров"), start(), press("a"), press("PrivateUse")}},
        // The editor's text is handed over unchanged: a no-break space stays
        // one, and is byte 0xA0 in the report.
        FixedCase{"NoBreakSpaceStaysInTheText", {open("Иван Петров"), start(), press("NoBreakSpace")}},
        FixedCase{"NoBreakSpaceIsA0InTheReport",
                  {open("Иван Петров"), start(), inputMethod("\u00a0"), saveAs().saveTo("a.txt")}},
        // One "?" for each character the code page can't hold, also for one
        // that is invisible.
        FixedCase{"InvisibleCharacterOutsideTheCodePageIsOneQuestionMark",
                  {open("Иван Петров"), start(), inputMethod("\u200e"), saveAs().saveTo("a.txt")}},
        // Alt combinations are menu keys: no character reaches the editor.
        FixedCase{"AltLetterTypesNothing", {open("Иван Петров"), start(), press("Alt+Ж")}},
        FixedCase{"AltLatinLetterTypesNothing", {open("Иван Петров"), start(), press("a"), press("Alt+A")}},
        // Tab only ever moves the focus: no tab goes into the text.
        FixedCase{"TabTypesNothingAfterNewAndAFreshStart",
                  {open("€ № «»"), start(), newFile().answer(Gesture::Yes).answer(Gesture::No), finish(), start(),
                   press("Tab"), press("a")}},
        // New during a test returns to Ready with the editor locked: keys
        // before the next Start only refresh the count.
        FixedCase{"NewDuringATestLocksTheEditor",
                  {open("Иван Петров"), start(), ticks(12), press("a"), press("ж"),
                   newFile().answer(Gesture::Yes).answer(Gesture::No), press("5"), press("Space"), ticks(15), start(),
                   ticks(10), press("Z")}},
        // A save cancelled after Yes stops New and Exit: the text and the
        // figures stay, the test stopped as by Save As.
        FixedCase{"ACancelledSaveStopsNew",
                  {open("Иван Петров"), start(), ticks(12), press("a"), press("ж"),
                   newFile().answer(Gesture::Yes).answer(Gesture::Yes).cancelSave(), press("5"),
                   saveAs().saveTo("a.txt")}},
        FixedCase{"ACancelledSaveStopsExit",
                  {open("Иван Петров"), start(), ticks(12), press("a"),
                   exitProgram().answer(Gesture::OK).answer(Gesture::Yes).cancelSave(), press("ж"), ticks(20),
                   saveAs().saveTo("a.txt")}}),
    RowName());

// --- Soak ---------------------------------------------------------------

long long fromEnvironment(const char* name, long long fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoll(value) : fallback;
}

TEST(ModelSoak, ManySequences)
{
    const long long sequences = fromEnvironment("TASTORUN_SOAK_SEQUENCES", 0);
    if (sequences <= 0)
        GTEST_SKIP() << "set TASTORUN_SOAK_SEQUENCES to run a soak";
    const auto base = static_cast<std::uint64_t>(fromEnvironment("TASTORUN_SOAK_SEED", static_cast<long long>(std::random_device{}() >> 1)));
    const int steps = static_cast<int>(fromEnvironment("TASTORUN_SOAK_STEPS", 300));
    // Keys to leave out, by name, comma-separated: to look past a known difference.
    std::set<std::string> avoid;
    if (const char* names = std::getenv("TASTORUN_SOAK_AVOID")) {
        std::string list = names;
        for (std::size_t from = 0; from <= list.size();) {
            const std::size_t comma = std::min(list.find(',', from), list.size());
            if (comma > from)
                avoid.insert(list.substr(from, comma - from));
            from = comma + 1;
        }
    }
    std::cout << "Soak: " << sequences << " sequences of up to " << steps << " steps, TASTORUN_SOAK_SEED=" << base
              << std::endl;

    const auto began = std::chrono::steady_clock::now();
    const auto seconds = [&began] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count();
    };
    std::map<std::string, long long> kinds; // signature -> sequences that showed it
    long long differing = 0;
    long long stepsRun = 0;
    for (long long i = 0; i < sequences; ++i) {
        const std::uint64_t seed = base + static_cast<std::uint64_t>(i);
        const Sequence sequence = randomSequence(seed, steps, avoid);
        const Outcome outcome = runSequence(sequence);
        stepsRun += static_cast<long long>(outcome.stepsTaken);
        if (outcome.differs) {
            ++differing;
            const std::string signature = signatureOf(outcome);
            // Each kind of difference is shrunk and shown once; the rest are counted.
            if (kinds[signature]++ == 0) {
                const Sequence shrunken = shrink(sequence, outcome);
                const Outcome shown = runSequence(shrunken);
                ADD_FAILURE() << differenceReport("Sequence seed " + std::to_string(seed)
                                                      + " (rerun: TASTORUN_SOAK_SEED=" + std::to_string(seed)
                                                      + " TASTORUN_SOAK_SEQUENCES=1 TASTORUN_SOAK_STEPS="
                                                      + std::to_string(steps) + ").",
                                                  shrunken, shown);
            }
        }
        if ((i + 1) % 500 == 0)
            std::cout << "  " << (i + 1) << " sequences, " << stepsRun << " steps, " << differing
                      << " differing, " << seconds() << " s" << std::endl;
    }
    std::cout << "Soak done: " << sequences << " sequences, " << stepsRun << " steps in " << seconds() << " s, "
              << differing << " differing" << std::endl;
    for (const auto& [signature, count] : kinds)
        std::cout << "  " << count << " x " << signature << std::endl;
}

} // namespace
