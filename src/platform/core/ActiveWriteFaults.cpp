// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActiveWriteFaults.h"

#include "WriteFaultsSeam.h"

namespace platform {

namespace {

std::unique_ptr<WriteFaults>& keptFaults()
{
    static std::unique_ptr<WriteFaults> faults;
    return faults;
}

} // namespace

void setWriteFaults(std::unique_ptr<WriteFaults> faults)
{
    // The saves stop seeing the old faults before they are deleted.
    setWriteFaultsOfSaves(faults.get());
    keptFaults() = std::move(faults);
}

} // namespace platform
