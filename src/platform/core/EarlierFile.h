// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DiskCalls.h"

namespace platform {

// The file about to be replaced, kept under a second name until the new one
// is safely in its place, so that a replace that fails at its last step can
// put it back: a hard link where one can be made and removed again (mayLink
// false where it could not be removed: another user's file in a sticky
// folder), else a copy, made and synced now, which is ours to remove.
// Nothing is kept where neither can be made (a file we may not read, a
// full disk, Windows, which needs no copy: disk::copyFile).
class EarlierFile {
public:
    EarlierFile(const disk::Path& target, const disk::Path& spare, bool mayLink);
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
