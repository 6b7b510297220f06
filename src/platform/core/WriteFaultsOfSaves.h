// SPDX-License-Identifier: GPL-3.0-or-later
// The write faults every save (StringList::saveToFile) goes through: none in
// the program; tests set some to make a save fail at a chosen step of the
// real path.
#pragma once

#include "FileWriter.h"

#include <memory>

namespace platform {

// Kept until others or none are set.
void setWriteFaults(std::unique_ptr<WriteFaults> faults);
WriteFaults* writeFaultsOfSaves();

} // namespace platform
