// SPDX-License-Identifier: GPL-3.0-or-later
// Write faults for the saves (WriteFaultsOfSaves.h): the save's real path,
// made to fail at one step.
#pragma once

#include "FileWriter.h"

#include <cstdint>

// Fails the nth time the write comes to the step, once.
class FailAt final : public platform::WriteFaults {
public:
    explicit FailAt(platform::WriteStep step, int nth = 1)
        : step_(step), nth_(nth)
    {
    }

    bool fails(platform::WriteStep step, std::int64_t) override
    {
        return step == step_ && ++seen_ == nth_;
    }

private:
    platform::WriteStep step_;
    int nth_;
    int seen_ = 0;
};
