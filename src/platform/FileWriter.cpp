// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileWriter.h"

#include "DiskCalls.h"
#include "EarlierFile.h"
#include "Error.h"
#include "NativePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void cannotCreate(const QString& path)
{
    throw Error("Cannot create file " + QDir::toNativeSeparators(path).toStdString());
}

[[noreturn]] void writeError()
{
    throw Error("Stream write error");
}

// The file a chain of symbolic links ends at (it need not exist yet): that
// file is replaced and the links stay.
QString fileBehindLinks(const QString& path)
{
    fs::path file = nativePath(path);
    std::error_code error;
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(file, error)); ++hop) {
        const fs::path next = fs::read_symlink(file, error);
        if (error)
            cannotCreate(path);
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    if (fs::is_symlink(fs::symlink_status(file, error)))
        cannotCreate(path); // a loop of links
    return QFileInfo(fromNativePath(file)).absoluteFilePath();
}

// A file nobody may write to is refused, also for root, whom the kernel
// would let through.
bool isWriteProtected(const QFileInfo& file)
{
    // WriteUser is what access() says for the current user, true for root;
    // the others are the file's mode bits.
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup
                            | QFileDevice::WriteOther;
    return file.exists() && (!file.isWritable() || (file.permissions() & anyWrite) == 0);
}

class Steps {
public:
    explicit Steps(WriteFaults* faults) : faults_(faults) {}
    bool fail(WriteStep step, std::int64_t bytes = 0) const
    {
        return faults_ != nullptr && faults_->fails(step, bytes);
    }

private:
    WriteFaults* faults_;
};

// Writes every byte and checks each step itself: a buffered write says
// nothing about the disk, and Qt's own commit (QSaveFile in Qt 6.4) goes on
// to rename after its flush has failed, leaving an empty file.
void writeAndSync(QFileDevice& file, std::string_view bytes, const Steps& steps)
{
    const auto size = static_cast<std::int64_t>(bytes.size());
    for (std::int64_t done = 0; done < size;) {
        const std::int64_t part = std::min(writeChunk, size - done);
        if (steps.fail(WriteStep::Write, part)
            || file.write(bytes.data() + done, part) != part)
            writeError();
        done += part;
    }
    if (steps.fail(WriteStep::Flush) || !file.flush())
        writeError();
    if (steps.fail(WriteStep::Sync) || !disk::syncFile(file.handle()))
        writeError();
    file.close();
    if (file.error() != QFileDevice::NoError)
        writeError();
}

// Where a new file can't be put in the target's place: the target itself,
// emptied and written.
void writeInPlace(const QString& target, const QString& shown, std::string_view bytes,
                  const Steps& steps)
{
    QFile file(target);
    // Without O_CREAT: a sticky folder may refuse even to open another
    // user's file with it (protected_regular).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly))
        cannotCreate(shown);
    writeAndSync(file, bytes, steps);
}

} // namespace

void writeFileSafely(const std::string& path, std::string_view bytes, WriteFaults* faults)
{
    const Steps steps(faults);
    const QString shown = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
    const QString target = fileBehindLinks(shown);
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir() || isWriteProtected(targetInfo))
        cannotCreate(shown);
    // A device or a pipe is written to, never replaced by a file.
    if (targetInfo.exists() && !targetInfo.isFile())
        return writeInPlace(target, shown, bytes, steps);

    // A short name, so that it fits beside a name at the length limit.
    QTemporaryFile temporary(QDir(targetInfo.absolutePath()).filePath(QStringLiteral(".tastorun-XXXXXX")));
    if (steps.fail(WriteStep::CreateTemporary) || !temporary.open()) {
        if (targetInfo.exists() && !QFileInfo(targetInfo.absolutePath()).isWritable())
            return writeInPlace(target, shown, bytes, steps);
        cannotCreate(shown);
    }
    if (!disk::giveModeOf(temporary, target))
        cannotCreate(shown);
    writeAndSync(temporary, bytes, steps); // an unrenamed temporary file removes itself

    const QString written = temporary.fileName();
    const bool othersFileInStickyFolder = disk::isOthersWritableFileInStickyFolder(target);
    EarlierFile earlier(target, written + QLatin1Char('~'), !othersFileInStickyFolder);
    std::error_code error;
    if (steps.fail(WriteStep::Rename))
        error = std::make_error_code(std::errc::io_error);
    else
        fs::rename(nativePath(written), nativePath(target), error); // over the target, where QFile won't
    if (error) {
        const bool refused = error == std::errc::operation_not_permitted
                          || error == std::errc::permission_denied;
        if (refused && othersFileInStickyFolder) {
            temporary.remove();
            return writeInPlace(target, shown, bytes, steps);
        }
        cannotCreate(shown);
    }
    temporary.setAutoRemove(false);

    // The rename is on the disk only once the folder is.
    if (steps.fail(WriteStep::SyncFolder) || !disk::syncFolder(targetInfo.absolutePath())) {
        earlier.putBack();
        writeError();
    }
}

} // namespace platform
