// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActiveWriteFaults.h"

#include "WriteFaultsSeam.h"

namespace platform {

namespace {

std::unique_ptr<WriteFaults>& installedFaults()
{
    static std::unique_ptr<WriteFaults> faults;
    return faults;
}

} // namespace

WriteFaults* activeWriteFaults()
{
    return installedFaults().get();
}

void setWriteFaults(std::unique_ptr<WriteFaults> faults)
{
    installedFaults() = std::move(faults);
    // What the report's saves (core's StringList) fail with.
    setWriteFaultsOfSaves(installedFaults().get());
}

} // namespace platform
