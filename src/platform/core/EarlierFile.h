// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DiskCalls.h"

namespace platform {

// The file about to be replaced, kept under a second name (a hard link)
// until the new one is safely in its place, so that a replace that fails
// at its last step can put it back. Nothing is kept where the file system
// has no hard links, or where the second name could not be removed again
// (another user's file in a sticky folder): mayKeep false.
class EarlierFile {
public:
    EarlierFile(const disk::Path& target, const disk::Path& spare, bool mayKeep);
    ~EarlierFile(); // removes the second name, in the background
    EarlierFile(const EarlierFile&) = delete;
    EarlierFile& operator=(const EarlierFile&) = delete;

    // Puts the earlier file back in the target's place, or takes the new
    // one away where there was none.
    void putBack();

private:
    disk::Path target_;
    disk::Path spare_;
    bool existed_ = false;
    bool kept_ = false;
};

} // namespace platform
