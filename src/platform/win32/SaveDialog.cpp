// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SaveDialog.h"

#include "SaveDialogExecution.h"
#include "Utf16.h"

#include <windows.h>

namespace platform {

namespace {

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The initial folder where it is one, as given (the system reads "c:"
// itself); else the dialog opens in the current folder.
std::string initialFolder(const std::string& initialDir)
{
    if (initialDir.empty() || !isFolder(win32::toUtf16(initialDir)))
        return {};
    return initialDir;
}

} // namespace

bool SaveDialog::execute()
{
    return executeSaveDialog(settings_, fileNameChosen_, initialFolder);
}

} // namespace platform
