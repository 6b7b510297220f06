// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The steps of writing a file, in the order they come.
enum class WriteStep {
    CreateTemporary, // the new file beside the target
    Write,           // each part of the bytes (writeChunk at most while
                     // faults are set; all of them at once otherwise)
    Flush,           // buffered bytes handed to the system
    Sync,            // the file's data on the disk
    Rename,          // the new file put in the target's place
    SyncFolder,      // the folder's new entry on the disk
};

// The most one Write step writes.
inline constexpr std::int64_t writeChunk = 64 * 1024;

// What some file systems can't do, which a write does without.
enum class Lack {
    FolderSync, // a folder's fsync refused as unsupported (EINVAL, ENOTSUP)
    HardLinks,  // link() refused
};

// Makes chosen steps of a write fail as the system would fail them, so that
// tests reach every failure point of the real path, and makes the file
// system seem to lack what some lack. The program has none.
class WriteFaults {
public:
    virtual ~WriteFaults() = default;
    // Asked just before the step is taken; bytes is the size of a Write
    // step, 0 for the others.
    virtual bool fails(WriteStep step, std::int64_t bytes) = 0;
    // Asked just before the write would use it.
    virtual bool lacks(Lack) { return false; }
};

// Replaces the file at path with bytes, completely or not at all: the bytes
// go to a new file beside it, which is synced to the disk and then renamed
// over it, and the folder is synced, so a failure at any step leaves the
// earlier file as it was (kept under a second name until the folder is
// synced: EarlierFile). A folder that can't be synced at all is no failure.
// A symbolic link stays: the file behind it is the one replaced. The
// replaced file keeps its mode, but it is a new file (a hard link to the
// old one keeps the old bytes; the new file is ours).
//
// Where the folder refuses a new file, or refuses to let the new file take
// the existing one's place (a sticky folder, another user's file), as the
// file system says when asked, the existing file is written in place; a
// failure then leaves it partly written.
//
// A pipe or a device is written to in place and never blocks the caller for
// long: a pipe nobody reads fails at once, and a write the other side does
// not take within a second and a half (for the whole save) fails.
//
// Throws Error("Cannot create file <full path>") when the file can't be
// created or replaced (a missing folder, no access, a file without any write
// permission, refused for root too), and Error("Stream write error") when
// writing or syncing fails.
void writeFileSafely(const std::string& path, std::string_view bytes, WriteFaults* faults = nullptr);

// The same with the bytes made as they are written: source hands them, in
// order and in parts, to the writer it is given, and may be asked for them
// a second time (a file written in place after its replace was refused).
// A part is written before the next is made, so a large file is never held
// whole.
using ByteWriter = std::function<void(std::string_view part)>;
using ByteSource = std::function<void(const ByteWriter& write)>;
void writeFileSafely(const std::string& path, const ByteSource& source, WriteFaults* faults = nullptr);

} // namespace platform
