// SPDX-License-Identifier: GPL-3.0-or-later
#include "EarlierFile.h"

#include "NativePath.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

// Keeps a replaced file's old contents reachable through a hard link, which needs no copy, until
// the replacement is settled. Construct it before the rename; putBack() undoes the rename, and the
// destructor removes a spare still kept.
EarlierFile::EarlierFile(const QString& target, const QString& spare, bool mayKeep)
    : target_(target), spare_(spare)
{
    std::error_code error;
    existed_ = fs::exists(fs::symlink_status(nativePath(target), error));
    if (existed_ && mayKeep) {
        fs::create_hard_link(nativePath(target), nativePath(spare), error);
        kept_ = !error;
    }
}

EarlierFile::~EarlierFile()
{
    std::error_code error;
    if (kept_)
        fs::remove(nativePath(spare_), error);
}

void EarlierFile::putBack()
{
    std::error_code error;
    if (kept_) {
        fs::rename(nativePath(spare_), nativePath(target_), error);
        kept_ = static_cast<bool>(error);
    } else if (!existed_) {
        // Nothing stood here before, so undoing means removing the new file.
        fs::remove(nativePath(target_), error);
    }
}

} // namespace platform
