// SPDX-License-Identifier: GPL-3.0-or-later
// Files removed on a thread of their own. Removing the earlier copy of a
// replaced report costs about as much as writing the new one (the system
// drops its pages and frees its blocks), and it comes after the report is
// safe: the window need not wait for it.
#pragma once

#include "DiskCalls.h"

namespace platform::disk {

// Removes the file soon, on the remover's thread (on Windows at once); a
// file already gone is no error.
void removeInBackground(const Path& path);

// Returns once every file handed over so far is removed. The program's end
// waits for them too, so that no name handed over is left behind.
void finishBackgroundRemovals();

} // namespace platform::disk
