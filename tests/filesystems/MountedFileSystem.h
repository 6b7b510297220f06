// SPDX-License-Identifier: GPL-3.0-or-later
// A file system of a chosen kind, made in an image file and mounted for the
// tests (as root), or a folder of a server reached over sshfs, with the
// sshd serving it started here: gone again when the object goes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fs = std::filesystem;

enum class FileSystemKind {
    Ext4,               // the kernel's, on a loop device
    Ntfs,               // ntfs-3g, as it mounts by default
    NtfsPermissions,    // ntfs-3g -o permissions: Unix modes kept
    NtfsWindowsNames,   // ntfs-3g -o windows_names, as desktops mount sticks
    Fat32,              // fusefat
    Exfat,              // exfat-fuse, on a loop device
    Sshfs,              // sshfs to an sshd on 127.0.0.1
    SshfsWithoutLinks,  // the same, -o disable_hardlink
};

class MountedFileSystem {
public:
    // Mounts one in a folder of scratch; where that can't be done, nothing
    // and why in reason.
    static std::unique_ptr<MountedFileSystem> mount(FileSystemKind kind, const fs::path& scratch,
                                                    std::string& reason);
    ~MountedFileSystem();
    MountedFileSystem(const MountedFileSystem&) = delete;
    MountedFileSystem& operator=(const MountedFileSystem&) = delete;

    // Where it is mounted.
    const fs::path& root() const { return mountPoint_; }
    // The same folder as the server has it (over sshfs), where the server's
    // side of a test is set up and its results read without sshfs's
    // caches; the mount point elsewhere.
    fs::path backing(const fs::path& inRoot) const;
    // The user the server's side runs as, who owns what sshfs creates.
    static constexpr uid_t serverUser = 65534;

private:
    MountedFileSystem() = default;
    fs::path mountPoint_;
    fs::path serverFolder_; // over sshfs
    std::string loopDevice_;
    pid_t sshd_ = -1;
};

// Runs a program and waits for it; its output in output. The exit status,
// or -1 where it could not be started.
int runProgram(const std::vector<std::string>& argv, std::string* output = nullptr);
