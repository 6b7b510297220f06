// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileWriter.h"

#include "Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace {

long long writeLimit = -1;

[[noreturn]] void cannotCreate(const QString& path)
{
    throw Error("Cannot create file " + QDir::toNativeSeparators(path).toStdString());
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

} // namespace

void failWritesAfter(long long bytes)
{
    writeLimit = bytes;
}

void writeFileSafely(const std::string& path, const std::string& bytes)
{
    const QString fileName = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
    if (isWriteProtected(QFileInfo(fileName)))
        cannotCreate(fileName);

    QSaveFile file(fileName);
    // Where no new file may be created beside the target but the target
    // itself is writable, write it in place as a plain save would.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        cannotCreate(fileName);

    const auto size = static_cast<qint64>(bytes.size());
    const qint64 allowed = writeLimit < 0 ? size : std::min<qint64>(size, writeLimit);
    const bool written = file.write(bytes.data(), allowed) == allowed && allowed == size;
    // An uncommitted QSaveFile removes its temporary file when it goes.
    if (!written || !file.commit())
        throw Error("Stream write error");
}

} // namespace platform
