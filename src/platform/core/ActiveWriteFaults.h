// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileWriter.h"

#include <memory>

namespace platform {

// Where the saves of StringList fail on purpose: nowhere in the program;
// tests set faults to reach each failure point of a save.
WriteFaults* activeWriteFaults();
void setWriteFaults(std::unique_ptr<WriteFaults> faults);

} // namespace platform
