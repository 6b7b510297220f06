// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Control.h"

#include <windows.h>

namespace platform {

namespace win32 {
class FormWindow;
}

// A control's native side in the Win32 back end: a child window of the
// form, placed at the layout's pixel positions scaled for the form's
// monitor. The bounds are kept as the layout gave them, so reading one
// back returns what was set at any density. Controls that keep more
// derive from it.
class Control::Impl {
public:
    Impl(win32::FormWindow& form, const wchar_t* windowClass, DWORD style, DWORD exStyle = 0);
    virtual ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    HWND handle() const { return handle_; }
    win32::FormWindow& form() const { return form_; }

    const Bounds& bounds() const { return bounds_; }
    void setBounds(const Bounds& bounds);
    // The bounds again at the form's current density, after it changed.
    void place();

    bool tabStop() const { return tabStop_; }
    void setTabStop(bool tabStop);

    // A notification the control sent its form (the code of WM_COMMAND).
    virtual void notified(WORD /*code*/) {}
    // The brush the control is drawn on, or null for the system's.
    virtual HBRUSH background(HDC /*context*/) { return nullptr; }

private:
    win32::FormWindow& form_;
    HWND handle_;
    Bounds bounds_;
    bool tabStop_ = true;
};

} // namespace platform
