// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipboardBackend.h"

#include "ClearingPace.h"

#include <windows.h>

namespace platform::win32 {

// Empties the system clipboard: on every clear() and also the moment
// another program copies (the clipboard's format listener), paced so that
// a program taking it straight back costs no busy loop. The editor's own
// copy is left to the regular clearing.
//
// It empties only a clipboard that holds something: emptying raises a
// clipboard update of its own (and under Wine a new owner on the X
// server), which would otherwise clear again without end.
class WindowsClipboard final : public ClipboardBackend {
public:
    WindowsClipboard();
    ~WindowsClipboard() override;
    WindowsClipboard(const WindowsClipboard&) = delete;
    WindowsClipboard& operator=(const WindowsClipboard&) = delete;

    // Throws Error("Cannot open clipboard") when another program holds it
    // open for longer than a moment.
    void clear() override;
    void setPacePeriod(std::chrono::steady_clock::duration period) override;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void updated();
    // The clipboard's owner is a window of this program (the editor's own
    // copy, or what Wine keeps for an emptied clipboard).
    bool ownedHere() const;

    HWND listener_ = nullptr;
    // Until a tick gives its period, one copy is emptied at once and no more.
    ClearingPace pace_;
};

} // namespace platform::win32
