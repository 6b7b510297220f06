// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorWidget.h"

#include "KeyMessage.h"
#include "Utf16Characters.h"
#include "FormWindow.h"
#include "WindowSubclass.h"
#include "WindowText.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>

namespace platform::win32 {

namespace {

constexpr DWORD editorStyle = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL
                            | WS_TABSTOP | ES_READONLY;

bool keyDown(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

// Sent by another program (another thread): text put in from outside.
bool sentFromElsewhere()
{
    return (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0;
}

} // namespace

EditorWidget::EditorWidget(FormWindow& form)
    : Control::Impl(form, WC_EDITW, editorStyle, WS_EX_CLIENTEDGE)
{
    // The most the control can hold, rather than its small default.
    SendMessageW(handle(), EM_SETLIMITTEXT, 0, 0);
    win32::addSubclass(handle(), &EditorWidget::procedure, this);
}

EditorWidget::~EditorWidget()
{
    win32::removeSubclass(handle(), &EditorWidget::procedure);
}

std::wstring EditorWidget::textUtf16() const
{
    return win32::windowTextUtf16(handle());
}

void EditorWidget::readText(const std::function<void(std::wstring_view)>& read) const
{
    // The buffer of a multi-line edit control, locked while it is read:
    // WM_GETTEXT would copy a megabyte of typing first.
    const auto buffer = reinterpret_cast<HLOCAL>(SendMessageW(handle(), EM_GETHANDLE, 0, 0));
    const auto* text = buffer != nullptr ? static_cast<const wchar_t*>(LocalLock(buffer)) : nullptr;
    if (text == nullptr) {
        read(textUtf16());
        return;
    }
    const std::size_t capacity = LocalSize(buffer) / sizeof(wchar_t);
    const auto length = static_cast<std::size_t>(std::max(GetWindowTextLengthW(handle()), 0));
    try {
        read(std::wstring_view(text, std::min(length, capacity)));
    } catch (...) {
        LocalUnlock(buffer);
        throw;
    }
    LocalUnlock(buffer);
}

void EditorWidget::clear()
{
    SetWindowTextW(handle(), L"");
}

bool EditorWidget::isReadOnly() const
{
    return (GetWindowLongW(handle(), GWL_STYLE) & ES_READONLY) != 0;
}

void EditorWidget::setReadOnly(bool readOnly)
{
    if (readOnly != isReadOnly())
        SendMessageW(handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

std::int64_t EditorWidget::characterCount() const
{
    // The control keeps its length in UTF-16 units, a line break being the
    // two units CR LF.
    if (!mayCountOtherThanUnits_)
        return static_cast<std::int64_t>(GetWindowTextLengthW(handle()));
    if (countStale_) {
        count_ = platform::characterCount(std::wstring_view(textUtf16()));
        countStale_ = false;
    }
    return count_;
}

void EditorWidget::notified(WORD code)
{
    if (code == EN_CHANGE)
        countStale_ = true;
}

HBRUSH EditorWidget::background(HDC context)
{
    // Read-only or not, the editor is drawn as a place to type in.
    SetBkColor(context, GetSysColor(COLOR_WINDOW));
    SetTextColor(context, GetSysColor(COLOR_WINDOWTEXT));
    return GetSysColorBrush(COLOR_WINDOW);
}

bool EditorWidget::holdsOwnCopy() const
{
    return ownCopy_ != 0 && GetClipboardSequenceNumber() == ownCopy_
        && GetClipboardOwner() == handle();
}

void EditorWidget::noteOwnCopy()
{
    if (GetClipboardOwner() == handle())
        ownCopy_ = GetClipboardSequenceNumber();
}

LRESULT EditorWidget::original(UINT message, WPARAM wParam, LPARAM lParam)
{
    return win32::callNextProcedure(handle(), message, wParam, lParam);
}

LRESULT EditorWidget::procedure(HWND, UINT message, WPARAM wParam, LPARAM lParam, void* self)
{
    return static_cast<EditorWidget*>(self)->receive(message, wParam, lParam);
}

LRESULT EditorWidget::receive(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN: {
        lastKey_ = static_cast<UINT>(wParam);
        // The modifiers are asked only of the two keys that need them: under
        // Wine each GetKeyState is a round trip to its server.
        if (wParam != VK_INSERT && wParam != VK_DELETE)
            break;
        const bool shift = keyDown(VK_SHIFT);
        const bool ctrl = keyDown(VK_CONTROL);
        // The control's own clipboard keys, sent as messages so that they
        // pass the checks below.
        if (wParam == VK_INSERT && shift && !ctrl) {
            SendMessageW(handle(), WM_PASTE, 0, 0);
            return 0;
        }
        if (wParam == VK_INSERT && ctrl && !shift) {
            SendMessageW(handle(), WM_COPY, 0, 0);
            return 0;
        }
        if (wParam == VK_DELETE && shift && !ctrl) {
            SendMessageW(handle(), isReadOnly() ? WM_COPY : WM_CUT, 0, 0);
            return 0;
        }
        break;
    }
    case WM_CHAR:
        return character(static_cast<wchar_t>(wParam), lParam);
    case WM_IME_CHAR:
        return character(static_cast<wchar_t>(wParam), 1);
    case WM_IME_COMPOSITION:
        if (lParam & GCS_RESULTSTR)
            return inputMethodResult(wParam, lParam);
        break;
    case WM_PASTE:
        if (sentFromElsewhere() || !holdsOwnCopy())
            return 0;
        break;
    case WM_COPY:
    case WM_CUT: {
        const LRESULT result = original(message, wParam, lParam);
        noteOwnCopy();
        return result;
    }
    case WM_SETTEXT:
    case EM_REPLACESEL:
        if (sentFromElsewhere())
            return message == WM_SETTEXT ? FALSE : 0;
        break;
    case WM_CONTEXTMENU:
        return 0;
    default:
        break;
    }
    return original(message, wParam, lParam);
}

LRESULT EditorWidget::character(wchar_t unit, LPARAM lParam)
{
    // The second half of a character outside the Basic Multilingual Plane
    // was announced with the first.
    const bool secondHalf = platform::formsSurrogatePair(previousUnit_, unit);
    previousUnit_ = unit;
    if (platform::mayCountOtherThanItsUnits(unit))
        mayCountOtherThanUnits_ = true;

    const win32::CharacterMessage key = win32::characterMessage(unit, lastKey_);
    if (!secondHalf && characterKey && win32::isCharacterKey(key))
        characterKey();
    // The handler may have closed the window.
    if (!IsWindow(handle()))
        return 0;

    switch (unit) {
    case L'\t':
        // Tab only ever moves the focus; Ctrl+I types nothing either.
        return 0;
    case 0x1B:
        // Esc types nothing, and an edit control that takes itself for part
        // of a dialog would close its window on it.
        return 0;
    case 0x16: // Ctrl+V
        SendMessageW(handle(), WM_PASTE, 0, 0);
        return 0;
    case 0x03: // Ctrl+C
        SendMessageW(handle(), WM_COPY, 0, 0);
        return 0;
    case 0x18: // Ctrl+X, when it is no menu shortcut
        SendMessageW(handle(), isReadOnly() ? WM_COPY : WM_CUT, 0, 0);
        return 0;
    default:
        break;
    }
    return original(WM_CHAR, unit, lParam);
}

// Text an input method commits reaches the control one character at a
// time, each announced first, just as if it had been typed key by key.
LRESULT EditorWidget::inputMethodResult(WPARAM wParam, LPARAM lParam)
{
    std::wstring committed;
    if (const HIMC context = ImmGetContext(handle())) {
        const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
        if (bytes > 0) {
            committed.resize(static_cast<std::size_t>(bytes) / sizeof(wchar_t));
            ImmGetCompositionStringW(context, GCS_RESULTSTR, committed.data(),
                                     static_cast<DWORD>(bytes));
        }
        ImmReleaseContext(handle(), context);
    }
    lastKey_ = VK_PACKET;
    for (const wchar_t unit : committed) {
        if (!IsWindow(handle()))
            return 0;
        character(unit, 1);
    }
    // What is still being composed stays the control's to show.
    const LPARAM rest = lParam & ~static_cast<LPARAM>(GCS_RESULTSTR | GCS_RESULTREADSTR
                                                      | GCS_RESULTCLAUSE | GCS_RESULTREADCLAUSE);
    if (rest != 0)
        return original(WM_IME_COMPOSITION, wParam, rest);
    return 0;
}

} // namespace platform::win32
