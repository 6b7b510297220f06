// SPDX-License-Identifier: GPL-3.0-or-later
// What Qt's files don't offer for a safe replace: syncing to the disk, the
// mode bits, the sticky-folder rule. The system's own calls, kept here so
// that the writer reads the same on every system.
#pragma once

class QFile;
class QString;

namespace platform::disk {

// The open file's data on the disk.
bool syncFile(int handle);

// The folder's entries on the disk, so that a rename in it survives a crash.
// True where folders can't be synced (Windows, whose file systems journal
// their renames).
bool syncFolder(const QString& folder);

// Gives the open file the permission bits of the file it is about to
// replace, or those a new file gets (the umask applied) when there is none.
bool giveModeOf(QFile& file, const QString& replaced);

// Whether the file is in a sticky folder (like /tmp), belongs to another
// user and is writable by us: such a folder refuses to let us replace the
// file, but we may still write it in place.
bool isOthersWritableFileInStickyFolder(const QString& file);

} // namespace platform::disk
