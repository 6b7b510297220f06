// SPDX-License-Identifier: GPL-3.0-or-later
// The write path's system calls on Linux and other POSIX systems.
#include "DiskCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform::disk {

namespace {

int fd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

mode_t currentUmask()
{
    // Linux tells it without changing it; setting it to read it back would
    // let files that other threads create meanwhile be made without one.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0) {
            char* end = nullptr;
            const unsigned long mask = std::strtoul(line.c_str() + 6, &end, 8);
            if (end != line.c_str() + 6)
                return static_cast<mode_t>(mask);
        }
    }
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// What a file system answers for a call it does not have.
bool isUnsupported(int error)
{
#if EOPNOTSUPP != ENOTSUP
    if (error == EOPNOTSUPP)
        return true;
#endif
    return error == ENOSYS || error == ENOTSUP;
}

// A file system without Unix modes (FAT, which FUSE's drivers answer with
// ENOSYS and the kernel's with EPERM) keeps none to give: the file stays as
// it makes every file.
bool giveMode(int handle, mode_t mode)
{
    return fchmod(handle, mode) == 0 || errno == EPERM || isUnsupported(errno);
}

// Keeps SIGPIPE from ending the program while it writes to a pipe whose
// reader may go away: blocked for this thread only, and one that the write
// raised taken again, so that the write just fails with EPIPE.
class PipeSignalHeld {
public:
    PipeSignalHeld()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~PipeSignalHeld()
    {
        if (raised_ && !wasPending_) {
            const timespec now{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

    void noteRaised() { raised_ = true; }

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool wasPending_ = false;
    bool raised_ = false;
};

} // namespace

Path pathOf(const std::string& utf8)
{
    // File names are bytes here; the program's are UTF-8, as the system's.
    return Path(utf8);
}

std::string shownPath(const Path& path)
{
    return path.string();
}

Kind kindOf(const Path& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return Kind::Missing;
    if (S_ISDIR(info.st_mode))
        return Kind::Directory;
    return S_ISREG(info.st_mode) ? Kind::Regular : Kind::Other;
}

bool isSymlink(const Path& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<Path> linkTarget(const Path& path)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(length) < buffer.size())
            return Path(std::string(buffer.data(), static_cast<std::size_t>(length)));
        buffer.resize(2 * buffer.size());
    }
}

bool existsAsEntry(const Path& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool isWriteProtected(const Path& file)
{
    // access() says what the system would let us do, yes for root; the mode
    // bits say whether anybody was meant to write.
    struct stat info {};
    return stat(file.c_str(), &info) == 0
        && (access(file.c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0);
}

bool File::write(const char* bytes, std::size_t size, Deadline deadline)
{
    std::optional<PipeSignalHeld> pipeSignal;
    if (waits_)
        pipeSignal.emplace();
    while (size > 0) {
        const ssize_t written = ::write(fd(handle_), bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && waits_ && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A pipe or a device that takes nothing for the moment: wait for
            // it, never beyond the deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd ready{fd(handle_), POLLOUT, 0};
            if (poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
                return false;
            continue;
        }
        if (written < 0 && errno == EPIPE && pipeSignal)
            pipeSignal->noteRaised();
        return false;
    }
    return true;
}

bool File::sync()
{
    // EINVAL: a device or a pipe, which has nothing to sync.
    return fsync(fd(handle_)) == 0 || errno == EINVAL;
}

bool File::closeHandle(std::intptr_t handle)
{
    return ::close(fd(handle)) == 0;
}

bool File::giveModeOf(const Path& replaced)
{
    struct stat earlier {};
    mode_t mode = 0;
    if (stat(replaced.c_str(), &earlier) == 0) {
        // The permission bits only: a set-user-ID bit would hand our new
        // file the rights of whoever runs it.
        mode = earlier.st_mode & 0777;
    } else {
        mode = 0666 & ~currentUmask();
    }
    return giveMode(fd(handle_), mode);
}

bool File::mayRemoveANameOf(const Path& file) const
{
    struct stat ours {};
    struct stat folder {};
    struct stat target {};
    if (fstat(fd(handle_), &ours) != 0 || stat(file.parent_path().c_str(), &folder) != 0
        || stat(file.c_str(), &target) != 0)
        return false;
    return (folder.st_mode & S_ISVTX) == 0 || target.st_uid == ours.st_uid
        || folder.st_uid == ours.st_uid;
}

void File::finishTemporary()
{
    // Nothing marks it: its name alone, which the rename replaces.
}

Temporary createTemporary(const Path& folder, const std::string& prefix)
{
    std::string name = (folder / (prefix + "XXXXXX")).string();
    // Made with O_EXCL and owner-only bits, so nobody else has it open.
    const int handle = mkostemp(name.data(), O_CLOEXEC);
    if (handle < 0)
        return Temporary{File(), Path(), errno == EACCES || errno == EPERM};
    return Temporary{File(handle, false), Path(name)};
}

namespace {

bool copyBytes(int from, int to)
{
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            done += put;
        }
    }
}

} // namespace

bool copyFile(const Path& existing, const Path& copy)
{
    const int from = open(existing.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return false;
    struct stat info {};
    const int to = fstat(from, &info) == 0
                 ? open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
                 : -1;
    bool copied = to >= 0 && copyBytes(from, to) && giveMode(to, info.st_mode & 0777)
               && fsync(to) == 0;
    ::close(from);
    if (to >= 0) {
        copied = ::close(to) == 0 && copied;
        if (!copied)
            ::unlink(copy.c_str());
    }
    return copied;
}

File openExisting(const Path& file)
{
    // Without O_CREAT: a sticky folder may refuse even to open another
    // user's file with it (protected_regular). Always opened without
    // blocking, so that a pipe nobody reads fails at once (ENXIO) instead of
    // waiting for a reader, even one put in the file's place a moment ago;
    // the flag means nothing to the open of a regular file.
    const int handle = open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0)
        return File();
    // What was opened decides, should the name have changed meanwhile: a
    // pipe or a device is written without blocking, a regular file with.
    struct stat opened {};
    if (fstat(handle, &opened) != 0) {
        ::close(handle);
        return File();
    }
    const bool waits = !S_ISREG(opened.st_mode);
    const int flags = fcntl(handle, F_GETFL);
    const int wanted = waits ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
    if (flags < 0 || (wanted != flags && fcntl(handle, F_SETFL, wanted) < 0)) {
        ::close(handle);
        return File();
    }
    return File(handle, waits);
}

RenameError rename(const Path& from, const Path& to)
{
    if (::rename(from.c_str(), to.c_str()) == 0)
        return RenameError::None;
    return errno == EPERM || errno == EACCES ? RenameError::Refused : RenameError::Other;
}

bool hardLink(const Path& existing, const Path& link)
{
    return ::link(existing.c_str(), link.c_str()) == 0;
}

bool remove(const Path& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool folderSyncCanFail()
{
    return true;
}

FolderSync syncFolder(const Path& folder)
{
    const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return FolderSync::Failed;
    FolderSync result = FolderSync::Synced;
    if (fsync(handle) != 0)
        // EINVAL is Linux's own answer for what can't be synced (VirtualBox
        // shared folders give it).
        result = errno == EINVAL || isUnsupported(errno) ? FolderSync::Unsupported : FolderSync::Failed;
    if (::close(handle) != 0 && result == FolderSync::Synced)
        result = FolderSync::Failed;
    return result;
}

} // namespace platform::disk
