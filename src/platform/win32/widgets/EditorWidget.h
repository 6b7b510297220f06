// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ControlImpl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform::win32 {

// The native side of RichEdit: the system's multi-line edit control, which
// keeps its text with CR LF line breaks, takes one WM_CHAR per character
// (input-method text is split into them here) and accepts no drops.
//
// It takes in only text it gave out itself: Ctrl+V, Shift+Insert and
// WM_PASTE insert the clipboard only while it still holds the editor's own
// copy; whatever another program put there is refused, so that nothing
// prepared elsewhere gets into the test. It has no context menu.
class EditorWidget final : public Control::Impl {
public:
    explicit EditorWidget(FormWindow& form);
    ~EditorWidget() override;

    // Called before a character key is applied.
    std::function<void()> characterKey;

    std::wstring textUtf16() const;
    // Hands the control's text to read, without a copy where the control
    // lends its own buffer (EM_GETHANDLE); the text must not change while
    // read runs.
    void readText(const std::function<void(std::wstring_view)>& read) const;
    void clear();
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);

    // One per character, two per line break (CR LF in the control's text).
    std::int64_t characterCount() const;

    void notified(WORD code) override;
    HBRUSH background(HDC context) override;

private:
    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* self);
    LRESULT receive(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT character(wchar_t unit, LPARAM lParam);
    LRESULT inputMethodResult(WPARAM wParam, LPARAM lParam);
    bool holdsOwnCopy() const;
    void noteOwnCopy();
    LRESULT original(UINT message, WPARAM wParam, LPARAM lParam);

    UINT lastKey_ = 0;
    wchar_t previousUnit_ = 0; // the last character message's unit
    // The clipboard's sequence number just after the editor put its own
    // copy there; a later change of the clipboard is someone else's.
    DWORD ownCopy_ = 0;
    // Characters outside the Basic Multilingual Plane are two UTF-16 units
    // each but count one, a lone line feed or a line separator one unit but
    // two: the text is counted again only when it may hold some and has
    // changed since; otherwise the count is the control's length.
    bool mayCountOtherThanUnits_ = false;
    mutable bool countStale_ = false;
    mutable std::int64_t count_ = 0;
};

} // namespace platform::win32
