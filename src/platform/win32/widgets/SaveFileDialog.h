// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogHost.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace platform::win32 {

// The system's save-file dialog (GetSaveFileNameW): the title, the filters
// with their patterns, the folder it opens in, the proposed name, the
// default extension and the question before replacing a file. It leaves
// the process's current folder as it was.
std::optional<SaveChoice> showSaveFileDialog(const SaveRequest& request, HWND owner);

// The dialog's list of file types: "Name (*.txt)\0*.txt\0...\0\0", each
// name showing its patterns as the system's own dialogs do; every file is
// "*.*" to Windows.
std::wstring filterTextOf(const std::vector<FileFilter>& filters);

} // namespace platform::win32
