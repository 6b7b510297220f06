// SPDX-License-Identifier: GPL-3.0-or-later
#include "EarlierFile.h"

#include "BackgroundRemoval.h"

namespace platform {

// Secures any existing target under the spare name before the caller's rename, for putBack() to
// restore or the destructor to drop.
EarlierFile::EarlierFile(const disk::Path& target, const disk::Path& spare, bool mayLink)
    : target_(target), spare_(spare)
{
    existed_ = disk::existsAsEntry(target);
    if (existed_)
        kept_ = (mayLink && disk::hardLink(target, spare)) || disk::copyFile(target, spare);
}

EarlierFile::~EarlierFile()
{
    if (kept_)
        disk::removeInBackground(spare_);
}

void EarlierFile::putBack()
{
    // If an earlier file existed but could not be kept, neither branch runs and the new file
    // stays.
    if (kept_) {
        kept_ = disk::rename(spare_, target_) != disk::RenameError::None;
    } else if (!existed_) {
        disk::remove(target_);
    }
}

} // namespace platform
