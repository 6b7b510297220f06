// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SaveDialog.h"

#include "SaveDialogExecution.h"
#include "Utf16.h"

#include <windows.h>

namespace platform {

namespace {

constexpr std::size_t maxProposedName = 260;

// The first characters of a UTF-8 text, counted as characters.
std::string firstCharacters(const std::string& text, std::size_t count)
{
    std::wstring wide = win32::toUtf16(text);
    std::size_t units = 0;
    for (std::size_t characters = 0; units < wide.size() && characters < count; ++characters) {
        const bool pair = wide[units] >= 0xD800 && wide[units] <= 0xDBFF && units + 1 < wide.size();
        units += pair ? 2 : 1;
    }
    wide.resize(units);
    return win32::toUtf8(wide);
}

bool isAbsolute(const std::wstring& path)
{
    // "C:\..." or "\\server\..."; "C:name" and "\name" lean on the current
    // drive or folder and count as relative.
    return (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/'))
        || (path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/')
            && (path[1] == L'\\' || path[1] == L'/'));
}

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A proposed name with a folder opens there (the system dialog takes the
// folder from the name); otherwise the dialog opens in the initial folder,
// or in the current one if that does not exist.
void placeProposedFile(const std::string& fileName, const std::string& initialDir, SaveRequest& request)
{
    request.fileName = firstCharacters(fileName, maxProposedName);
    const std::wstring proposed = win32::toUtf16(request.fileName);
    const std::wstring initial = win32::toUtf16(initialDir);
    if (!isAbsolute(proposed) && !initial.empty() && isFolder(initial))
        request.directory = initialDir; // as given: the system reads "c:" itself
}

} // namespace

bool SaveDialog::execute()
{
    return executeSaveDialog(settings_, placeProposedFile);
}

} // namespace platform
