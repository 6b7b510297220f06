// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <vector>

namespace platform::win32 {

// While a modal dialog of the program is up: every other window of the
// program is disabled (not only the dialog's owner, so that an error box
// over a dialog leaves neither usable), and commands are refused. Scopes
// nest; each gives back what it took. The owner is left to the dialog,
// which disables it and enables it again before it goes, so that the owner
// can take the activation back.
class ModalScope {
public:
    explicit ModalScope(HWND owner);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

    // The window a new dialog belongs to: the program's active window, or
    // else its main window.
    static HWND owner();

    // Whether any modal dialog of the program is up. A command that
    // arrives then is dropped: Wine still delivers a WM_COMMAND posted
    // before the dialog opened.
    static bool isOpen();

    // The program's main window, the owner of last resort.
    static void setMainWindow(HWND window);

private:
    std::vector<HWND> disabled_;
};

} // namespace platform::win32
