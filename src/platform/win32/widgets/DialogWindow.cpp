// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogWindow.h"

#include "Dpi.h"

#include <cstdint>
#include <vector>

namespace platform::win32 {

namespace {

// Without DS_SETFONT the template has no font fields after its title; the font is made in
// WM_INITDIALOG instead. WS_VISIBLE isn't needed, as a modal dialog is shown by the system.
constexpr DWORD dialogStyle = DS_MODALFRAME | DS_3DLOOK | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// A dialog template without controls: the controls are made in code.
std::vector<std::uint32_t> emptyTemplate()
{
    // DLGTEMPLATE, then the menu, the class and the title, each an empty
    // 16-bit string, all kept on 32-bit boundaries.
    std::vector<std::uint32_t> storage(sizeof(DLGTEMPLATE) / 4 + 4, 0);
    // DLGTEMPLATE takes 18 bytes and the three empty strings 6, so 24 are needed; the storage has
    // 18 / 4 + 4 = 8 words, or 32 bytes. The zeros already there serve as the empty strings.
    auto* header = reinterpret_cast<DLGTEMPLATE*>(storage.data());
    header->style = dialogStyle;
    header->cdit = 0;
    return storage;
}

} // namespace

// The controls draw with this font without owning it, so it is deleted here, after run() has
// returned and the window is gone.
DialogWindow::~DialogWindow()
{
    if (font_ != nullptr)
        DeleteObject(font_);
}

// Blocks until end() is called. The object travels as the dialog's lParam to procedure(), which
// fills in the window, density and font before build(). If the dialog can't be created the system
// returns -1, so handlers do well to end with other values.
INT_PTR DialogWindow::run(HWND owner, const std::wstring& caption)
{
    owner_ = owner;
    caption_ = caption;
    const std::vector<std::uint32_t> layout = emptyTemplate();
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                   reinterpret_cast<const DLGTEMPLATE*>(layout.data()), owner,
                                   &DialogWindow::procedure, reinterpret_cast<LPARAM>(this));
}

// Gives real sizes only from build() on, when dpi_ is known: 10 layout pixels are 15 at 144 dpi,
// but still 10 at the initial 96.
int DialogWindow::px(int layoutPixels) const
{
    return scaled(layoutPixels, dpi_);
}

// Bounds are device pixels in the dialog's client area, so layout values go through px() first. To
// be called from build() or later, when the window and font exist.
HWND DialogWindow::addControl(const wchar_t* windowClass, const std::wstring& text, DWORD style,
                              int id, const RECT& bounds, DWORD exStyle)
{
    const HWND control = CreateWindowExW(exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                                         bounds.left, bounds.top, bounds.right - bounds.left,
                                         bounds.bottom - bounds.top, dialog_,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                         GetModuleHandleW(nullptr), nullptr);
    // Without this a control keeps the old system font, and its text would not fit the size
    // measure() found.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
}

// DT_CALCRECT draws nothing and only adjusts the rectangle. A word wider than maxWidth makes the
// result wider than maxWidth, unless breakWords lets it be split.
SIZE DialogWindow::measure(const std::wstring& text, int maxWidth, bool breakWords) const
{
    const HDC context = GetDC(dialog_);
    const HGDIOBJ previous = SelectObject(context, font_);
    RECT bounds{0, 0, maxWidth, 0};
    DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &bounds,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | (breakWords ? DT_EDITCONTROL : 0));
    // The font must be out of the context before the context is released.
    SelectObject(context, previous);
    ReleaseDC(dialog_, context);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

int DialogWindow::halfScreenWidth() const
{
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    GetMonitorInfoW(MonitorFromWindow(owner_ != nullptr ? owner_ : dialog_, MONITOR_DEFAULTTOPRIMARY),
                    &screen);
    return (screen.rcWork.right - screen.rcWork.left) / 2;
}

void DialogWindow::setClientSize(int width, int height)
{
    RECT outer{0, 0, width, height};
    adjustWindowRect(outer, static_cast<DWORD>(GetWindowLongW(dialog_, GWL_STYLE)), false,
                     static_cast<DWORD>(GetWindowLongW(dialog_, GWL_EXSTYLE)), dpi_);
    const int outerWidth = outer.right - outer.left;
    const int outerHeight = outer.bottom - outer.top;

    const HMONITOR monitor = MonitorFromWindow(owner_ != nullptr ? owner_ : dialog_,
                                               MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    GetMonitorInfoW(monitor, &screen);
    const RECT& area = screen.rcWork;
    // The work area need not start at 0: on a second screen from 1920 to 3840, a dialog 600 wide
    // goes to 1920 + (1920 - 600) / 2 = 2580.
    const int left = area.left + (area.right - area.left - outerWidth) / 2;
    const int top = area.top + (area.bottom - area.top - outerHeight) / 2;
    SetWindowPos(dialog_, nullptr, left, top, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Only marks the dialog as ended; the calling handler runs on to its end before run() returns the
// result.
void DialogWindow::end(INT_PTR result)
{
    EndDialog(dialog_, result);
}

INT_PTR CALLBACK DialogWindow::procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<DialogWindow*>(lParam);
        // Stored before build(), because controls can send WM_COMMAND while they are being made,
        // and those find the object through this slot.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        self->dialog_ = dialog;
        self->dpi_ = dpiOf(dialog);
        // Needs dpi_ from the line above, and must itself come before build(), which measures
        // texts and makes controls with this font.
        self->font_ = createMessageFont(0, self->dpi_);
        SetWindowTextW(dialog, self->caption_.c_str());
        const HWND first = self->build();
        if (first != nullptr) {
            SetFocus(first);
            return FALSE; // the focus is set
        }
        // Lets the system focus the first control that can take it.
        return TRUE;
    }
    auto* self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // Some messages arrive before WM_INITDIALOG, when no object is stored yet; the system handles
    // them.
    if (self == nullptr)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        self->command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return TRUE;
    // Handled here, or the system would turn it into an IDCANCEL command. The dialog stays open
    // unless close() calls end().
    case WM_CLOSE:
        self->close();
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace platform::win32
