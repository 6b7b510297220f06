// SPDX-License-Identifier: GPL-3.0-or-later
#include "WriteFaultsOfSaves.h"

#include <atomic>

namespace platform {

namespace {

std::unique_ptr<WriteFaults>& keptFaults()
{
    static std::unique_ptr<WriteFaults> faults;
    return faults;
}

// Atomic, as a test may set the faults from another thread than the one
// that saves.
std::atomic<WriteFaults*> current{nullptr};

} // namespace

void setWriteFaults(std::unique_ptr<WriteFaults> faults)
{
    // The saves stop seeing the old faults before they are deleted.
    current.store(faults.get());
    keptFaults() = std::move(faults);
}

WriteFaults* writeFaultsOfSaves()
{
    return current.load();
}

} // namespace platform
