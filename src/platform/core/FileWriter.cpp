// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileWriter.h"

#include "DiskCalls.h"
#include "EarlierFile.h"
#include "Error.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>

namespace platform {

namespace {

using disk::Path;

// The longest a whole save may wait for a pipe or a device that takes
// nothing for the moment; a regular file never waits.
constexpr std::chrono::milliseconds longestWait{1500};

[[noreturn]] void cannotCreate(const Path& path)
{
    throw Error("Cannot create file " + disk::shownPath(path));
}

[[noreturn]] void writeError()
{
    throw Error("Stream write error");
}

// The absolute path with "." and ".." taken out and no separator at the
// end, as the error message names it.
Path absoluteClean(const Path& path)
{
    std::error_code error;
    Path clean = std::filesystem::absolute(path, error).lexically_normal();
    if (!clean.has_filename() && clean != clean.root_path())
        clean = clean.parent_path();
    return clean;
}

// The file a chain of symbolic links ends at (it need not exist yet): that
// file is replaced and the links stay.
Path fileBehindLinks(const Path& shown)
{
    Path file = shown;
    for (int hop = 0; disk::isSymlink(file); ++hop) {
        if (hop == 40)
            cannotCreate(shown); // a loop of links
        const std::optional<Path> next = disk::linkTarget(file);
        if (!next)
            cannotCreate(shown);
        file = next->is_absolute() ? *next : file.parent_path() / *next;
    }
    return absoluteClean(file);
}

class Steps {
public:
    explicit Steps(WriteFaults* faults) : faults_(faults) {}
    bool fail(WriteStep step, std::int64_t bytes = 0) const
    {
        return faults_ != nullptr && faults_->fails(step, bytes);
    }
    bool lack(Lack what) const { return faults_ != nullptr && faults_->lacks(what); }
    // Whether a test watches the steps and may make any of them fail.
    bool watched() const { return faults_ != nullptr; }
    // The bytes go in parts only where a test watches each part; otherwise
    // in one call, which costs the system (Wine above all) less.
    std::int64_t writePart() const
    {
        return watched() ? writeChunk : std::numeric_limits<std::int64_t>::max();
    }

private:
    WriteFaults* faults_;
};

disk::FolderSync syncFolder(const Path& folder, const Steps& steps)
{
    if (steps.fail(WriteStep::SyncFolder))
        return disk::FolderSync::Failed;
    if (steps.lack(Lack::FolderSync))
        return disk::FolderSync::Unsupported;
    return disk::syncFolder(folder);
}

// Writes every byte and checks each step itself: a write that returned
// says nothing about the disk until the sync has.
void writeAndSync(disk::File& file, const ByteSource& source, const Steps& steps,
                  disk::Deadline deadline)
{
    source([&](std::string_view bytes) {
        const auto size = static_cast<std::int64_t>(bytes.size());
        for (std::int64_t done = 0; done < size;) {
            const std::int64_t part = std::min(steps.writePart(), size - done);
            if (steps.fail(WriteStep::Write, part)
                || !file.write(bytes.data() + done, static_cast<std::size_t>(part), deadline))
                writeError();
            done += part;
        }
    });
    // Nothing is buffered on this side of the system; the step stays, as
    // the point where buffered bytes would be handed over.
    if (steps.fail(WriteStep::Flush))
        writeError();
    if (steps.fail(WriteStep::Sync) || !file.sync())
        writeError();
}

void closeAfterWriting(disk::File& file)
{
    if (!file.close())
        writeError();
}

// Where a new file can't be put in the target's place: the target itself,
// emptied and written.
void writeInPlace(const Path& target, const Path& shown, const ByteSource& bytes,
                  const Steps& steps, disk::Deadline deadline)
{
    disk::File file = disk::openExisting(target);
    if (!file.isOpen())
        cannotCreate(shown);
    writeAndSync(file, bytes, steps, deadline);
    closeAfterWriting(file);
}

// The temporary file until it has taken the target's place: closed and
// removed if the save stops before. Closed first: a FUSE file system
// (sshfs, ntfs-3g) keeps a file removed while open under a hidden name
// (.fuse_hidden...) until it is closed, and Windows keeps its name.
class TemporaryName {
public:
    explicit TemporaryName(disk::Temporary temporary) : temporary_(std::move(temporary)) {}
    ~TemporaryName()
    {
        if (!temporary_.path.empty())
            removeNow();
    }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;

    disk::File& file() { return temporary_.file; }
    const Path& path() const { return temporary_.path; }
    void removeNow()
    {
        if (temporary_.file.isOpen())
            temporary_.file.close();
        disk::remove(temporary_.path);
        temporary_.path.clear();
    }
    void keep() { temporary_.path.clear(); }

private:
    disk::Temporary temporary_;
};

} // namespace

void writeFileSafely(const std::string& path, std::string_view bytes, WriteFaults* faults)
{
    writeFileSafely(path, [bytes](const ByteWriter& write) { write(bytes); }, faults);
}

void writeFileSafely(const std::string& path, const ByteSource& bytes, WriteFaults* faults)
{
    const Steps steps(faults);
    const disk::Deadline deadline = std::chrono::steady_clock::now() + longestWait;
    const Path shown = absoluteClean(disk::pathOf(path));
    const Path target = fileBehindLinks(shown);
    const disk::Kind kind = disk::kindOf(target);
    if (kind == disk::Kind::Directory || (kind != disk::Kind::Missing && disk::isWriteProtected(target)))
        cannotCreate(shown);
    // A device or a pipe is written to, never replaced by a file.
    if (kind == disk::Kind::Other)
        return writeInPlace(target, shown, bytes, steps, deadline);

    const Path folder = target.parent_path();
    // A short name, so that it fits beside a name at the length limit.
    disk::Temporary temporary;
    if (!steps.fail(WriteStep::CreateTemporary))
        temporary = disk::createTemporary(folder, ".tastorun-");
    if (!temporary.file.isOpen()) {
        if (temporary.refused && kind != disk::Kind::Missing)
            return writeInPlace(target, shown, bytes, steps, deadline);
        cannotCreate(shown);
    }
    TemporaryName written(std::move(temporary));
    if (!written.file().giveModeOf(target))
        cannotCreate(shown);
    // Asked of the new file while it is open, before it is written.
    const bool mayLink = !steps.lack(Lack::HardLinks) && written.file().mayRemoveANameOf(target);
    writeAndSync(written.file(), bytes, steps, deadline);
    written.file().finishTemporary();
    closeAfterWriting(written.file());

    Path spare = written.path();
    spare += "~";
    // The earlier file is kept under a second name for the one step after
    // the rename that can fail, the folder's sync: where that can't fail
    // (unless a test makes it), keeping it would only cost a link or a copy
    // and its removal.
    std::optional<EarlierFile> earlier;
    if (disk::folderSyncCanFail() || steps.watched())
        earlier.emplace(target, spare, mayLink);
    const disk::RenameError error = steps.fail(WriteStep::Rename)
                                  ? disk::RenameError::Other
                                  : disk::rename(written.path(), target);
    if (error != disk::RenameError::None) {
        // We may create files here but not replace this one (a sticky
        // folder, another user's file): written in place, as it may be.
        if (error == disk::RenameError::Refused && kind != disk::Kind::Missing) {
            written.removeNow();
            return writeInPlace(target, shown, bytes, steps, deadline);
        }
        cannotCreate(shown);
    }
    written.keep();

    // The rename is on the disk only once the folder is, where it can be.
    if (syncFolder(folder, steps) == disk::FolderSync::Failed) {
        if (earlier)
            earlier->putBack();
        writeError();
    }
}

} // namespace platform
