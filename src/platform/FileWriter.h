// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

// Replaces the file at path with bytes, completely or not at all; see
// StringList::saveToFile for the errors it throws.
void writeFileSafely(const std::string& path, const std::string& bytes);

// Tests make a write fail after this many bytes, as a full disk would; -1
// lets every write through.
void failWritesAfter(long long bytes);

} // namespace platform
