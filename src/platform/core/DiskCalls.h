// SPDX-License-Identifier: GPL-3.0-or-later
// The system calls the write path is made of, one file a system
// (DiskCallsPosix.cpp, DiskCallsWindows.cpp; what they share is in
// DiskCalls.cpp), so that the writer's steps read the same on every system.
// Paths are absolute.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::disk {

using Path = std::filesystem::path;
using Deadline = std::chrono::steady_clock::time_point;

// A name given by the program (UTF-8) as the system's, and back, with the
// system's separators.
Path pathOf(const std::string& utf8);
std::string shownPath(const Path& path);

enum class Kind { Missing, Regular, Directory, Other /* a device or a pipe */ };

// What the path is, following symbolic links.
Kind kindOf(const Path& path);
// Whether the path itself is a symbolic link, and where it points.
bool isSymlink(const Path& path);
std::optional<Path> linkTarget(const Path& path);
// Whether anything at all has the name, a dangling link included.
bool existsAsEntry(const Path& path);

// An existing file that nobody may write to: refused, also for root, whom
// the system would let through.
bool isWriteProtected(const Path& file);

// An open file, closed when it goes.
class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return handle_ != closed; }

    // Writes all the bytes; a pipe or a device that takes nothing for the
    // moment is waited for until the deadline, and then the write fails.
    bool write(const char* bytes, std::size_t size, Deadline deadline);
    // The data on the disk; nothing to do for a pipe or a device.
    bool sync();
    bool close();
    // Gives the file the permission bits of the file it is about to
    // replace, or those a new file gets (the umask applied) when there is
    // none.
    bool giveModeOf(const Path& replaced);
    // Whether we could remove a second name of the file, made beside it:
    // not where a sticky folder keeps its entries for their files' owners
    // and the file is not ours. Who we are there is asked of this file,
    // which we created in the same folder: over a network file system that
    // is the server's user, whatever our uid here.
    bool mayRemoveANameOf(const Path& file) const;
    // A file made by createTemporary, complete and about to take the
    // target's place, stops being marked as temporary (on Windows its
    // hidden and temporary attributes go, which a name keeps through a
    // rename): asked of the open file, it costs the system least. Where
    // this fails, rename() takes the marks off.
    void finishTemporary();

    // For the system files only.
    static constexpr std::intptr_t closed = -1;
    explicit File(std::intptr_t handle, bool waits) : handle_(handle), waits_(waits) {}

private:
    // The system's close, in each system's file.
    static bool closeHandle(std::intptr_t handle);

    std::intptr_t handle_ = closed;
    bool waits_ = false; // opened without blocking: writes poll
};

// A new file in the folder, named prefix and six random letters, that
// nobody else has opened. Where none can be created the file is not open,
// and refused says whether the folder denied it (no permission to create
// entries there) rather than failed.
struct Temporary {
    File file;
    Path path;
    bool refused = false;
};
Temporary createTemporary(const Path& folder, const std::string& prefix);

// A copy of the file under a new name (none may have it), with its
// permission bits and on the disk, for keeping the file where no second
// name can be made. False, and no copy left, where it can't be made.
bool copyFile(const Path& existing, const Path& copy);

// The existing file opened for writing, emptied, never created. A pipe or a
// device is opened without blocking: a pipe nobody reads fails at once.
File openExisting(const Path& file);

// The calls that change names; false or an error where they fail.
enum class RenameError { None, Refused /* no permission */, Other };
RenameError rename(const Path& from, const Path& to);
bool hardLink(const Path& existing, const Path& link);
bool remove(const Path& path);

// The folder's entries on the disk, so that a rename in it survives a
// crash. Unsupported where the file system can't sync a folder at all (a
// VirtualBox shared folder: EINVAL, others ENOTSUP), which is no failure:
// it leaves nothing more to wait for. Windows' file systems journal their
// renames: always Synced there.
enum class FolderSync { Synced, Unsupported, Failed };
FolderSync syncFolder(const Path& folder);
// Whether syncFolder() can fail at all (not on Windows).
bool folderSyncCanFail();

} // namespace platform::disk
