// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// A modal dialog whose controls are laid out in code from the measured
// size of their texts, in the system's message font at the dialog's
// density, so that the words and the look are the program's own whatever
// language the system speaks. It opens centred on the screen of its owner.
class DialogWindow {
public:
    DialogWindow() = default;
    virtual ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // Shows the dialog until one of its handlers ends it; returns what it
    // ended with.
    INT_PTR run(HWND owner, const std::wstring& caption);

protected:
    // Makes the controls and sizes the dialog; the control to focus first.
    virtual HWND build() = 0;
    // A command of one of the controls, or IDOK/IDCANCEL from Enter and Esc.
    virtual void command(WORD id, WORD code, HWND control) = 0;
    // The close box.
    virtual void close() = 0;

    HWND dialog() const { return dialog_; }
    HFONT font() const { return font_; }
    UINT dpi() const { return dpi_; }
    int px(int layoutPixels) const;

    HWND addControl(const wchar_t* windowClass, const std::wstring& text, DWORD style, int id,
                    const RECT& bounds, DWORD exStyle = 0);
    // The size a text takes in the dialog's font, wrapped at maxWidth.
    // Where words longer than a line are broken (breakWords), the control
    // showing the text must break them too (SS_EDITCONTROL).
    SIZE measure(const std::wstring& text, int maxWidth, bool breakWords = false) const;
    // Half the width of the work area of the owner's screen.
    int halfScreenWidth() const;
    // Gives the dialog this client size, centred on its owner's screen.
    void setClientSize(int width, int height);
    void end(INT_PTR result);

private:
    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    HWND dialog_ = nullptr;
    HWND owner_ = nullptr;
    HFONT font_ = nullptr;
    UINT dpi_ = 96;
    std::wstring caption_;
};

} // namespace platform::win32
