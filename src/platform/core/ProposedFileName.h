// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Whose rules a file name must keep.
enum class FileNameSystem {
    Posix,   // anything but "/" and NUL; not "." or ".."
    Windows, // none of <>:"/\|?* or the control characters, no trailing
             // dot or space, no device name (CON, NUL, COM1, ...)
};

// The system this program runs on.
FileNameSystem hostFileNameSystem();

// The most UTF-16 units of a name the save dialog is handed.
inline constexpr std::size_t proposedNameLimit = 260;

// A name a save dialog proposes (the user's name with an extension), made
// one file name in the dialog's own folder: whatever the system would read
// as a folder, a device or a character it refuses becomes "_" (a device
// name gets "_" before it), and the name is cut to proposedNameLimit UTF-16
// units, never inside a character. The text is UTF-8; a byte that starts
// no character counts as one unit.
std::string proposedFileName(const std::string& name, FileNameSystem system);

} // namespace platform
