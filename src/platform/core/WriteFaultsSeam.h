// SPDX-License-Identifier: GPL-3.0-or-later
// The write faults every save goes through: none in the program; tests set
// some to make a save fail at a chosen step of the real path.
#pragma once

namespace platform {

class WriteFaults;

// Not owned: whoever sets the faults keeps them alive until it sets others
// or nullptr.
void setWriteFaultsOfSaves(WriteFaults* faults);
WriteFaults* writeFaultsOfSaves();

} // namespace platform
