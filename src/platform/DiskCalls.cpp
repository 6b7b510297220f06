// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiskCalls.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#if defined(Q_OS_WIN)
#  include <io.h>
#else
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace platform::disk {

#if defined(Q_OS_WIN)

bool syncFile(int handle)
{
    return _commit(handle) == 0;
}

bool syncFolder(const QString&)
{
    return true;
}

bool giveModeOf(int, const QString& replaced)
{
    // New files get the folder's inherited access rules; a replaced file
    // gets its read-only flag and the like back through Qt.
    const QFileInfo earlier(replaced);
    return !earlier.exists() || QFile::setPermissions(replaced, earlier.permissions());
}

bool isOthersWritableFileInStickyFolder(const QString&)
{
    return false;
}

#else

bool syncFile(int handle)
{
    return fsync(handle) == 0;
}

bool syncFolder(const QString& folder)
{
    const int handle = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool synced = fsync(handle) == 0;
    return close(handle) == 0 && synced;
}

bool giveModeOf(int handle, const QString& replaced)
{
    struct stat earlier {};
    mode_t mode = 0;
    if (stat(QFile::encodeName(replaced).constData(), &earlier) == 0) {
        // The permission bits only: a set-user-ID bit would hand our new
        // file the rights of whoever runs it.
        mode = earlier.st_mode & 0777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    return fchmod(handle, mode) == 0;
}

bool isOthersWritableFileInStickyFolder(const QString& file)
{
    const QFileInfo info(file);
    struct stat folder {};
    struct stat target {};
    return stat(QFile::encodeName(info.absolutePath()).constData(), &folder) == 0
        && (folder.st_mode & S_ISVTX) != 0
        && stat(QFile::encodeName(info.absoluteFilePath()).constData(), &target) == 0
        && target.st_uid != geteuid()
        && access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) == 0;
}

#endif

} // namespace platform::disk
