// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileWriter.h"

#include "Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

#if defined(Q_OS_UNIX)
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace platform {

namespace {

long long writeLimit = -1;

[[noreturn]] void cannotCreate(const QString& path)
{
    throw Error("Cannot create file " + QDir::toNativeSeparators(path).toStdString());
}

[[noreturn]] void writeError()
{
    throw Error("Stream write error");
}

// A file nobody may write to is refused, also for root, whom the kernel
// would let through and for whom QSaveFile would simply replace it.
bool isWriteProtected(const QFileInfo& file)
{
    // WriteUser is what access() says for the current user, true for root;
    // the others are the file's mode bits.
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup
                            | QFileDevice::WriteOther;
    return file.exists() && !file.isDir()
        && (!file.isWritable() || (file.permissions() & anyWrite) == 0);
}

// Writes the bytes, or as many as the test limit lets through.
bool writeAll(QFileDevice& file, const std::string& bytes)
{
    const auto size = static_cast<qint64>(bytes.size());
    const qint64 allowed = writeLimit < 0 ? size : std::min<qint64>(size, writeLimit);
    return file.write(bytes.data(), allowed) == allowed && allowed == size;
}

void writeThroughSaveFile(const QString& fileName, const std::string& bytes)
{
    QSaveFile file(fileName);
    // Where no new file may be created beside the target but the target
    // itself is writable, write it in place as a plain save would.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        cannotCreate(fileName);
    // An uncommitted QSaveFile removes its temporary file when it goes.
    if (!writeAll(file, bytes) || !file.commit())
        writeError();
}

#if defined(Q_OS_UNIX)
// QSaveFile names its temporary file after the target plus seven characters,
// which does not fit beside a name within seven bytes of the limit.
bool saveFileNameFits(const QFileInfo& target)
{
    const long limit = pathconf(QFile::encodeName(target.absolutePath()).constData(), _PC_NAME_MAX);
    const qsizetype nameMax = limit > 0 ? limit : 255;
    return QFile::encodeName(target.fileName()).size() + 7 <= nameMax;
}

QFileDevice::Permissions newFilePermissions()
{
    const mode_t mask = umask(0);
    umask(mask);
    const auto allowed = static_cast<unsigned>(~mask);
    QFileDevice::Permissions permissions;
    if (allowed & S_IRUSR) permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (allowed & S_IWUSR) permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (allowed & S_IRGRP) permissions |= QFileDevice::ReadGroup;
    if (allowed & S_IWGRP) permissions |= QFileDevice::WriteGroup;
    if (allowed & S_IROTH) permissions |= QFileDevice::ReadOther;
    if (allowed & S_IWOTH) permissions |= QFileDevice::WriteOther;
    return permissions;
}

// The same complete-or-nothing write through a short temporary name.
void writeThroughShortTemporary(const QFileInfo& target, const std::string& bytes)
{
    const QString fileName = target.absoluteFilePath();
    QTemporaryFile temporary(QDir(target.absolutePath()).filePath(QStringLiteral(".tastorun-XXXXXX")));
    if (!temporary.open()) {
        // No new file may be created here: write in place, as QSaveFile does.
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            cannotCreate(fileName);
        if (!writeAll(file, bytes) || !file.flush())
            writeError();
        return;
    }
    temporary.setPermissions(target.exists() ? target.permissions() : newFilePermissions());
    if (!writeAll(temporary, bytes) || !temporary.flush() || fsync(temporary.handle()) != 0)
        writeError();
    temporary.close();

    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temporary.fileName()).toStdString(),
                            QFile::encodeName(fileName).toStdString(), error);
    if (error)
        cannotCreate(fileName);
    temporary.setAutoRemove(false);
}
#endif

} // namespace

void failWritesAfter(long long bytes)
{
    writeLimit = bytes;
}

void writeFileSafely(const std::string& path, const std::string& bytes)
{
    const QFileInfo target(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
    if (isWriteProtected(target))
        cannotCreate(target.absoluteFilePath());
#if defined(Q_OS_UNIX)
    if (!saveFileNameFits(target) && !target.isDir()) {
        writeThroughShortTemporary(target, bytes);
        return;
    }
#endif
    writeThroughSaveFile(target.absoluteFilePath(), bytes);
}

} // namespace platform
