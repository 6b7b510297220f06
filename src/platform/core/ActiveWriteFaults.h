// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileWriter.h"

#include <memory>

namespace platform {

// Where the saves fail on purpose: nowhere in the program; tests set faults
// to reach each failure point of a save. The faults set here are kept until
// others or none are set, and the saves find them through the seam of
// WriteFaultsSeam.h.
void setWriteFaults(std::unique_ptr<WriteFaults> faults);

} // namespace platform
