// SPDX-License-Identifier: GPL-3.0-or-later
// The write path's system calls on Windows: UTF-16 names with the long-path
// prefix, so that a report deep in a folder tree is written like any other.
#include "DiskCalls.h"
#include "WindowsCallFaults.h"

#ifndef NOMINMAX
#  define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string_view>
#include <system_error>

namespace platform::disk {

namespace {

// The one call planned to fail, if any (failWindowsCall).
struct PlannedFault {
    std::atomic<int> callsLeft = 0; // 0: none planned
    WindowsCall call = WindowsCall::CreateTemporary;
    DWORD error = 0;
};
PlannedFault plannedFault;

// Whether this call of the kind is the one planned to fail; if so the
// thread's last error is the one planned.
bool failsNow(WindowsCall call)
{
    if (plannedFault.callsLeft.load() == 0 || plannedFault.call != call)
        return false;
    if (plannedFault.callsLeft.fetch_sub(1) != 1)
        return false;
    SetLastError(plannedFault.error);
    return true;
}

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// An absolute name as the wide calls take it beyond MAX_PATH: "\\?\C:\..."
// or "\\?\UNC\server\share\...". Such a name is taken literally, so it must
// already be clean and use backslashes.
std::wstring longName(const Path& path)
{
    std::wstring name = Path(path).make_preferred().wstring();
    if (name.rfind(LR"(\\?\)", 0) == 0 || name.rfind(LR"(\\.\)", 0) == 0)
        return name;
    if (name.rfind(LR"(\\)", 0) == 0)
        return LR"(\\?\UNC\)" + name.substr(2);
    return LR"(\\?\)" + name;
}

DWORD attributesOf(const Path& path)
{
    return GetFileAttributesW(longName(path).c_str());
}

constexpr DWORD temporaryAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY;

} // namespace

void failWindowsCall(WindowsCall call, int nth, unsigned long error)
{
    plannedFault.callsLeft = 0;
    plannedFault.call = call;
    plannedFault.error = error;
    plannedFault.callsLeft = nth;
}

void clearWindowsCallFaults()
{
    plannedFault.callsLeft = 0;
}

Path pathOf(const std::string& utf8)
{
    const std::u8string name(utf8.begin(), utf8.end());
    return Path(name).make_preferred();
}

std::string shownPath(const Path& path)
{
    const std::u8string name = Path(path).make_preferred().u8string();
    return std::string(name.begin(), name.end());
}

Kind kindOf(const Path& path)
{
    const std::wstring name = longName(path);
    // A file or a folder that is no link, outside the device namespace, is
    // told by its attributes alone, without opening it: that costs Wine a
    // round trip to its server for each of the open, the questions and the
    // close, and a save asks this of every report.
    WIN32_FILE_ATTRIBUTE_DATA found{};
    if (name.rfind(LR"(\\.\)", 0) != 0
        && GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &found)
        && (found.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0)
        return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::Directory : Kind::Regular;
    // Anything else is opened: CreateFileW follows links, where the
    // attributes would describe the link itself.
    const HANDLE file = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Kind::Missing;
    Kind kind = Kind::Other;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info))
        kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::Directory : Kind::Regular;
    CloseHandle(file);
    return kind;
}

bool isSymlink(const Path& path)
{
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(longName(path), error));
}

std::optional<Path> linkTarget(const Path& path)
{
    std::error_code error;
    Path target = std::filesystem::read_symlink(longName(path), error);
    if (error)
        return std::nullopt;
    // A link read through the long name may come back with the prefix.
    std::wstring name = target.wstring();
    if (name.rfind(LR"(\\?\UNC\)", 0) == 0)
        name = LR"(\\)" + name.substr(8);
    else if (name.rfind(LR"(\\?\)", 0) == 0)
        name = name.substr(4);
    return Path(name);
}

bool existsAsEntry(const Path& path)
{
    return attributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool isWriteProtected(const Path& file)
{
    const DWORD attributes = attributesOf(file);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool File::write(const char* bytes, std::size_t size, Deadline)
{
    while (size > 0) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (failsNow(WindowsCall::WriteFile)
            || !WriteFile(handleOf(handle_), bytes, part, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

bool File::sync()
{
    // A device or a pipe has nothing to flush to a disk.
    if (GetFileType(handleOf(handle_)) != FILE_TYPE_DISK)
        return true;
    return !failsNow(WindowsCall::FlushFileBuffers) && FlushFileBuffers(handleOf(handle_)) != 0;
}

bool File::closeHandle(std::intptr_t handle)
{
    const bool closed = CloseHandle(handleOf(handle)) != 0;
    return !failsNow(WindowsCall::CloseHandle) && closed;
}

bool File::giveModeOf(const Path&)
{
    // A new file gets the folder's inherited access rules; the only mode
    // bit of the earlier one, read-only, is refused before this point.
    return true;
}

bool File::mayRemoveANameOf(const Path&) const
{
    return true; // no sticky folders
}

void File::finishTemporary()
{
    FILE_BASIC_INFO info{};
    if (!GetFileInformationByHandleEx(handleOf(handle_), FileBasicInfo, &info, sizeof info)
        || (info.FileAttributes & temporaryAttributes) == 0)
        return;
    // Times of 0 are left as they are.
    const DWORD plain = info.FileAttributes & ~temporaryAttributes;
    FILE_BASIC_INFO change{};
    change.FileAttributes = plain != 0 ? plain : FILE_ATTRIBUTE_NORMAL;
    if (!failsNow(WindowsCall::FinishTemporary))
        SetFileInformationByHandle(handleOf(handle_), FileBasicInfo, &change, sizeof change);
}

Temporary createTemporary(const Path& folder, const std::string& prefix)
{
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i)
            name += letters[pick(random)];
        const Path path = folder / name;
        // CREATE_NEW: a name someone else has taken is never opened. Delete
        // sharing lets a save that stops remove the file while it is still
        // open (it goes when the handle closes), as POSIX lets it unlink it.
        // Hidden, since a leading dot hides nothing on Windows: a save cut
        // short by a kill leaves no file in sight; and temporary, which
        // tells the system it is short-lived. finishTemporary() makes it a
        // plain file before it takes the target's place.
        const HANDLE file = failsNow(WindowsCall::CreateTemporary)
                              ? INVALID_HANDLE_VALUE
                              : CreateFileW(longName(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                            nullptr, CREATE_NEW, temporaryAttributes, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return Temporary{File(reinterpret_cast<std::intptr_t>(file), false), path};
        // Never refused in the sense of a folder closed to new files but
        // whose files may be written: access denied here fails the save,
        // as it would a plain one.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return Temporary{};
    }
    return Temporary{};
}

bool copyFile(const Path&, const Path&)
{
    // Only a failed folder sync after the rename needs the earlier file
    // back, and here folders are not synced (syncFolder): a copy would
    // cost a second write of it for nothing.
    return false;
}

File openExisting(const Path& file)
{
    // TRUNCATE_EXISTING creates nothing; a device keeps its own name, which
    // the long-name prefix would not reach.
    const Kind kind = kindOf(file);
    const std::wstring name = kind == Kind::Other ? Path(file).make_preferred().wstring() : longName(file);
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      kind == Kind::Other ? OPEN_EXISTING : TRUNCATE_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return File();
    return File(reinterpret_cast<std::intptr_t>(handle), false);
}

RenameError rename(const Path& from, const Path& to)
{
    if (failsNow(WindowsCall::MoveIntoPlace)
        || !MoveFileExW(longName(from).c_str(), longName(to).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        // A replace denied (another program holds the file open without
        // delete sharing, a network folder's rights) fails the save as a
        // plain one would fail: there are no sticky folders here, whose
        // files may be written but not replaced.
        return RenameError::Other;
    // A name keeps its file's attributes: where finishTemporary() could not
    // take the temporary file's off, they go now. Asked of the new name:
    // Wine shows every name with a leading dot as hidden, whatever the
    // file's attributes are.
    const DWORD attributes = attributesOf(to);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & temporaryAttributes) != 0) {
        const DWORD plain = attributes & ~temporaryAttributes;
        SetFileAttributesW(longName(to).c_str(), plain != 0 ? plain : FILE_ATTRIBUTE_NORMAL);
    }
    return RenameError::None;
}

bool hardLink(const Path& existing, const Path& link)
{
    // A file that another program holds open without delete sharing can't
    // lose a name while it is open: a second name made now could not be
    // removed again, so none is made (and the replace fails as it would).
    const HANDLE probe = CreateFileW(longName(existing).c_str(), DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(probe);
    return CreateHardLinkW(longName(link).c_str(), longName(existing).c_str(), nullptr) != 0;
}

bool remove(const Path& path)
{
    return DeleteFileW(longName(path).c_str()) != 0;
}

FolderSync syncFolder(const Path&)
{
    return FolderSync::Synced; // renames are journalled
}

bool folderSyncCanFail()
{
    return false;
}

} // namespace platform::disk
