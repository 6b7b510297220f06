// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveFileDialog.h"

#include "SystemLibrary.h"
#include "Utf16.h"

#include "Error.h"

#include <commdlg.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform::win32 {

namespace {

// Room for a chosen path far longer than MAX_PATH.
constexpr std::size_t pathCapacity = 32768;

std::wstring joined(const std::vector<std::string>& patterns, const wchar_t* separator)
{
    std::wstring text;
    for (const std::string& pattern : patterns) {
        if (!text.empty())
            text += separator;
        // Every file is "*.*" to Windows.
        text += pattern == "*" ? std::wstring(L"*.*") : toUtf16(pattern);
    }
    return text;
}

// Places the dialog centred across and a third of the way down the monitor
// of the window it belongs to, once the dialog has laid itself out. The
// hook sits in the Explorer-style dialog's child; its parent is the dialog.
void placeDialog(HWND child)
{
    const HWND dialog = GetParent(child);
    const HWND owner = GetWindow(dialog, GW_OWNER);
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    if (!GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : dialog, MONITOR_DEFAULTTONEAREST), &screen))
        return;
    RECT bounds{};
    GetWindowRect(dialog, &bounds);
    const RECT& area = screen.rcWork;
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    const int left = area.left + (area.right - area.left - width) / 2;
    const int top = area.top + std::max(0L, (area.bottom - area.top - height) / 3);
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// What NTFS, FAT32 and exFAT hold, in UTF-16 units.
constexpr std::size_t usualLongestName = 255;

// The longest file name the volume of the path holds, in UTF-16 units.
std::size_t longestNameOn(const std::wstring& path)
{
    std::vector<wchar_t> root(path.size() + 2, L'\0');
    DWORD longest = 0;
    if (GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size()))
        && GetVolumeInformationW(root.data(), nullptr, 0, nullptr, &longest, nullptr, nullptr, 0)
        && longest > 0)
        return longest;
    return usualLongestName;
}

// A name longer than its folder's volume can hold is refused, as Qt's
// dialog refuses it: the dialog stays open with the name, for the user to
// shorten it, rather than closing on a save that can only fail.
bool nameTooLong(const std::wstring& path)
{
    const std::size_t separator = path.find_last_of(L"\\/");
    const std::size_t nameLength = separator == std::wstring::npos ? path.size() : path.size() - separator - 1;
    return nameLength > longestNameOn(path);
}

UINT_PTR CALLBACK dialogHook(HWND child, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_NOTIFY)
        return 0;
    const auto* notice = reinterpret_cast<const OFNOTIFYW*>(lParam);
    switch (notice->hdr.code) {
    case CDN_INITDONE:
        placeDialog(child);
        return 0;
    case CDN_FILEOK:
        if (notice->lpOFN->lpstrFile != nullptr && nameTooLong(notice->lpOFN->lpstrFile)) {
            SetWindowLongPtrW(child, DWLP_MSGRESULT, 1);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

std::wstring filterTextOf(const std::vector<FileFilter>& filters)
{
    std::wstring text;
    for (const FileFilter& filter : filters) {
        text += toUtf16(filter.name) + L" (" + joined(filter.patterns, L", ") + L")";
        text += L'\0';
        text += joined(filter.patterns, L";");
        text += L'\0';
    }
    text += L'\0';
    return text;
}

namespace {

using GetSaveFileNameCall = BOOL(WINAPI*)(LPOPENFILENAMEW);

// comdlg32.dll is loaded on the first save, not at start: with the shell's
// libraries it brings, it would cost every start some 10 ms and 3 MB.
GetSaveFileNameCall getSaveFileName()
{
    static const auto call = systemFunction<GetSaveFileNameCall>(L"comdlg32.dll", "GetSaveFileNameW");
    if (call == nullptr)
        throw Error("Cannot open the save dialog: comdlg32.dll is missing");
    return call;
}

} // namespace

std::optional<SaveChoice> showSaveFileDialog(const SaveRequest& request, HWND owner)
{
    const GetSaveFileNameCall openDialog = getSaveFileName();
    const std::wstring title = toUtf16(request.title);
    const std::wstring filters = filterTextOf(request.filters);
    const std::wstring directory = toUtf16(request.directory);
    const std::wstring extension = toUtf16(request.defaultSuffix);

    std::vector<wchar_t> path(pathCapacity, L'\0');
    const std::wstring proposed = toUtf16(request.fileName);
    std::copy_n(proposed.begin(), std::min(proposed.size(), pathCapacity - 1), path.begin());

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = request.filters.empty() ? nullptr : filters.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(std::max(0, request.filterIndex) + 1);
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // No read-only box; a file another program has open can still be
    // chosen (the write then says what went wrong). The hook places the
    // dialog and refuses names too long for their folder.
    dialog.lpfnHook = &dialogHook;
    dialog.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST
                 | OFN_SHAREAWARE | OFN_NOTESTFILECREATE | OFN_EXTENSIONDIFFERENT
                 | (request.confirmOverwrite ? OFN_OVERWRITEPROMPT : 0);
    if (!openDialog(&dialog))
        return std::nullopt;

    SaveChoice choice;
    choice.path = toUtf8(path.data());
    choice.filterIndex = dialog.nFilterIndex > 0 ? static_cast<int>(dialog.nFilterIndex) - 1 : 0;
    return choice;
}

} // namespace platform::win32
