// SPDX-License-Identifier: GPL-3.0-or-later
#include "WriteFaultsSeam.h"

#include <atomic>

namespace platform {

namespace {

// Atomic, as a test may set it from another thread than the one that saves.
std::atomic<WriteFaults*> current{nullptr};

} // namespace

void setWriteFaultsOfSaves(WriteFaults* faults)
{
    current.store(faults);
}

WriteFaults* writeFaultsOfSaves()
{
    return current.load();
}

} // namespace platform
