// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlImpl.h"

#include "Dpi.h"
#include "FormWindow.h"

namespace platform {

Control::Impl::Impl(win32::FormWindow& form, const wchar_t* windowClass, DWORD style, DWORD exStyle)
    : form_(form)
    , handle_(CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                              form.handle(), nullptr, GetModuleHandleW(nullptr), nullptr))
{
    form_.adopt(*this);
}

Control::Impl::~Impl()
{
    form_.release(*this);
    // Windows destroys child windows along with their parent, so the handle may already be gone.
    if (IsWindow(handle_))
        DestroyWindow(handle_);
}

void Control::Impl::setBounds(const Bounds& bounds)
{
    bounds_ = bounds;
    place();
}

// A moved control is drawn anew where it lands. Without SWP_NOCOPYBITS
// the system copies what the control showed at its old place, and right
// after the form has grown that place holds nothing drawn yet: the control
// would stay a blank box until its text changed.
void Control::Impl::place()
{
    const UINT dpi = form_.dpi();
    SetWindowPos(handle_, nullptr, win32::scaled(bounds_.left, dpi), win32::scaled(bounds_.top, dpi),
                 win32::scaled(bounds_.width, dpi), win32::scaled(bounds_.height, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void Control::Impl::setTabStop(bool tabStop)
{
    // Kept beside the window style, which is changed in this one bit only.
    tabStop_ = tabStop;
    LONG style = GetWindowLongW(handle_, GWL_STYLE);
    style = tabStop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG>(WS_TABSTOP));
    SetWindowLongW(handle_, GWL_STYLE, style);
}

} // namespace platform
