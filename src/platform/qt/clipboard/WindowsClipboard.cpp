// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardBackends.h"

#include "Error.h"

#include <QApplication>
#include <QWidget>

#include <windows.h>

namespace platform {

void WindowsClipboard::clear()
{
    QWidget* window = QApplication::activeWindow();
    // Windows accepts a null owner, so clearing also works while no window of the program is
    // active.
    const HWND owner = window != nullptr ? reinterpret_cast<HWND>(window->winId()) : nullptr;
    if (!OpenClipboard(owner))
        throw Error("Cannot open clipboard");
    // Works only while the clipboard is open; until it is closed, other programs cannot open it.
    EmptyClipboard();
    CloseClipboard();
}

} // namespace platform
