// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a sequence of steps on the real window and on the reference model
// side by side, comparing everything observable after every step; makes
// random sequences from a seed; and shrinks a sequence that shows a
// difference to the shortest one that still shows it.
#pragma once

#include "Observation.h"
#include "Steps.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace model {

struct Outcome {
    bool differs = false;
    std::size_t stepsTaken = 0;           // steps run, the differing one included
    std::vector<std::string> fields;      // the fields that differ
    Observation program, model;           // after the last step run
};

// A fresh window and a fresh model in a new test folder; stops at the first
// difference or when the program has ended.
Outcome runSequence(const Sequence& sequence);

// A random sequence of at most maxSteps steps after the window comes up;
// keys named in avoid are left out (to look past a difference already known).
Sequence randomSequence(std::uint64_t seed, int maxSteps, const std::set<std::string>& avoid = {});

// The shortest sequence found that still shows a difference in the same
// fields as the original.
Sequence shrink(const Sequence& sequence, const Outcome& original);

// What goes into a failure message: the seed, the shrunken steps and both
// states side by side.
std::string differenceReport(const std::string& origin, const Sequence& shrunken, const Outcome& outcome);

// The differing fields without the numbering of dialogs, to tell one kind
// of difference from another.
std::string signatureOf(const Outcome& outcome);

} // namespace model
