// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModalScope.h"

namespace platform::win32 {

namespace {

// Disables the calling thread's other top-level windows for the life of a ModalScope and enables
// them again in its destructor. A counter shared by the scopes answers isOpen(), and the
// remembered main window backs owner(). Nothing is locked, so all of it belongs on the one thread
// that owns the windows.
int depth = 0;
HWND mainWindow = nullptr;

struct Disabling {
    HWND owner;
    std::vector<HWND>* disabled;
};

BOOL CALLBACK disableEnabled(HWND window, LPARAM context)
{
    const auto& disabling = *reinterpret_cast<const Disabling*>(context);
    // Windows already disabled are not recorded, so an inner scope never enables what an outer one
    // still holds.
    if (window != disabling.owner && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        disabling.disabled->push_back(window);
    }
    return TRUE;
}

} // namespace

ModalScope::ModalScope(HWND owner)
{
    ++depth;
    Disabling disabling{owner, &disabled_};
    EnumThreadWindows(GetCurrentThreadId(), disableEnabled, reinterpret_cast<LPARAM>(&disabling));
}

ModalScope::~ModalScope()
{
    for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it)
        if (IsWindow(*it))
            EnableWindow(*it, TRUE);
    --depth;
}

bool ModalScope::isOpen()
{
    return depth > 0;
}

void ModalScope::setMainWindow(HWND window)
{
    mainWindow = window;
}

HWND ModalScope::owner()
{
    const HWND active = GetActiveWindow();
    if (active != nullptr && GetWindowThreadProcessId(active, nullptr) == GetCurrentThreadId())
        return active;
    return mainWindow;
}

} // namespace platform::win32
