// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialogs.h"

#include <windows.h>

#include <optional>

namespace platform::win32 {

// The system's save-file dialog (GetSaveFileNameW): the title, the filters
// with their patterns, the folder it opens in, the proposed name, the
// default extension and the question before replacing a file. It leaves
// the process's current folder as it was.
std::optional<SaveChoice> showSaveFileDialog(const SaveRequest& request, HWND owner);

} // namespace platform::win32
