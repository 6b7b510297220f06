// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowsClipboard.h"

#include "Error.h"

#include <memory>

namespace platform {

namespace win32 {

namespace {

constexpr wchar_t listenerClass[] = L"TastorunClipboardListener";

// Clipboard managers and remote-desktop clients open the clipboard for a
// moment to read a copy: a clear that finds it held tries again for this
// long before it fails, well within the tick.
constexpr ULONGLONG openRetryMilliseconds = 50;

bool openRetrying(HWND owner)
{
    const ULONGLONG giveUpAt = GetTickCount64() + openRetryMilliseconds;
    while (!OpenClipboard(owner)) {
        if (GetTickCount64() >= giveUpAt)
            return false;
        Sleep(1);
    }
    return true;
}

} // namespace

WindowsClipboard::WindowsClipboard()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW definition{};
    if (!GetClassInfoExW(instance, listenerClass, &definition)) {
        definition.cbSize = sizeof definition;
        definition.lpfnWndProc = &WindowsClipboard::procedure;
        definition.hInstance = instance;
        definition.lpszClassName = listenerClass;
        RegisterClassExW(&definition);
    }
    // A window of its own that nobody sees, to own the clipboard while it
    // is emptied and to hear of every change.
    listener_ = CreateWindowExW(0, listenerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                instance, this);
    if (listener_ != nullptr)
        AddClipboardFormatListener(listener_);
}

WindowsClipboard::~WindowsClipboard()
{
    if (listener_ == nullptr)
        return;
    RemoveClipboardFormatListener(listener_);
    if (GetClipboardOwner() == listener_ && OpenClipboard(listener_)) {
        EmptyClipboard();
        CloseClipboard();
    }
    DestroyWindow(listener_);
}

void WindowsClipboard::clear()
{
    if (!openRetrying(listener_))
        throw Error("Cannot open clipboard");
    // The empty text, once in place, is left as it is.
    if (GetClipboardOwner() != listener_ || CountClipboardFormats() == 0)
        emptyIntoText();
    CloseClipboard();
}

void WindowsClipboard::emptyIntoText()
{
    EmptyClipboard();
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, sizeof(wchar_t));
    if (text == nullptr)
        return;
    *static_cast<wchar_t*>(GlobalLock(text)) = L'\0';
    GlobalUnlock(text);
    // The clipboard takes the memory over; only a refusal leaves it here.
    if (SetClipboardData(CF_UNICODETEXT, text) == nullptr)
        GlobalFree(text);
}

void WindowsClipboard::setPacePeriod(std::chrono::steady_clock::duration period)
{
    pace_.setPeriod(period);
}

bool WindowsClipboard::ownedHere() const
{
    const HWND owner = GetClipboardOwner();
    DWORD process = 0;
    return owner != nullptr && GetWindowThreadProcessId(owner, &process) != 0
        && process == GetCurrentProcessId();
}

void WindowsClipboard::updated()
{
    // Another program's copy goes at once; a failure to open is left to
    // the tick, which reports it.
    if (CountClipboardFormats() == 0 || ownedHere())
        return;
    if (!pace_.allowNow(ClearingPace::Clock::now()))
        return;
    if (OpenClipboard(listener_)) {
        emptyIntoText();
        CloseClipboard();
    }
}

LRESULT CALLBACK WindowsClipboard::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    if (message == WM_CLIPBOARDUPDATE) {
        if (auto* self = reinterpret_cast<WindowsClipboard*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            self->updated();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace win32

std::unique_ptr<ClipboardBackend> ClipboardBackend::createSystem()
{
    return std::make_unique<win32::WindowsClipboard>();
}

} // namespace platform
