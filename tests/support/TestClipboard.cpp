// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestClipboard.h"

#include "Error.h"

// Counts a clear, or while failing counts the failure and throws.
void TestClipboard::clear()
{
    if (failing_) {
        ++failures_;
        throw platform::Error("Cannot open clipboard");
    }
    ++clears_;
}
