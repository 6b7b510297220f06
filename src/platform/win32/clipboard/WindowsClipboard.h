// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipboardBackend.h"

#include "ClearingPace.h"

#include <windows.h>

namespace platform::win32 {

// Keeps the system clipboard empty: on every clear() and also the moment
// another program copies (the clipboard's format listener), paced so that
// a program taking it straight back costs no busy loop. The editor's own
// copy is left to the regular clearing.
//
// Emptied, the clipboard holds an empty text of this program's own rather
// than nothing: a clipboard manager that puts its last copy back on an
// empty clipboard leaves an empty text alone, and a paste of it inserts
// nothing. Once that text is in place it is left alone: emptying raises a
// clipboard update of its own (and under Wine a new owner on the X
// server), which would otherwise clear again without end. The text stays
// on the clipboard after its owner window has gone, so the destructor
// empties a clipboard that still holds it: nothing of this program's is
// left on it.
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
    // copy, or the empty text).
    bool ownedHere() const;
    // Empties the open clipboard and puts the empty text on it.
    void emptyIntoText();

    HWND listener_ = nullptr;
    // Until a tick gives its period, one copy is emptied at once and no more.
    ClearingPace pace_;
};

} // namespace platform::win32
