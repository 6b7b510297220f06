// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiskCalls.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#if defined(Q_OS_WIN)
#  include <io.h>
#else
#  include <cerrno>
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

bool giveModeOf(QFile& file, const QString& replaced)
{
    // New files get the folder's inherited access rules; a replaced file
    // gets its read-only flag and the like back through Qt.
    const QFileInfo earlier(replaced);
    return !earlier.exists() || file.setPermissions(earlier.permissions());
}

bool isOthersWritableFileInStickyFolder(const QString&)
{
    return false;
}

#else

bool syncFile(int handle)
{
    // EINVAL: a device or a pipe, which has nothing to sync.
    return fsync(handle) == 0 || errno == EINVAL;
}

bool syncFolder(const QString& folder)
{
    const int handle = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool synced = fsync(handle) == 0;
    return close(handle) == 0 && synced;
}

namespace {

mode_t currentUmask()
{
    // Linux tells it without changing it; setting it to read it back would
    // let files that other threads create meanwhile be made without one.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask);
            }
        }
    }
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

bool giveModeOf(QFile& file, const QString& replaced)
{
    struct stat earlier {};
    mode_t mode = 0;
    if (stat(QFile::encodeName(replaced).constData(), &earlier) == 0) {
        // The permission bits only: a set-user-ID bit would hand our new
        // file the rights of whoever runs it.
        mode = earlier.st_mode & 0777;
    } else {
        mode = 0666 & ~currentUmask();
    }
    return fchmod(file.handle(), mode) == 0;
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
