// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Form.h"

#include "platform/Control.h"

#include "ControlImpl.h"
#include "FormImpl.h"
#include "WindowText.h"

#include <vector>

namespace platform {

Form::Impl::Impl(Form& owner)
    : FormCore(owner)
{
    window.firstSeenActive = [this] { return firstSeenActive(); };
    window.onFirstActivation = [this] { windowActivated(); };
}

Form::Form()
    : d(std::make_unique<Impl>(*this))
{
}

Form::~Form() = default;

Form::Impl& implOf(const Form& form) { return *form.d; }

void Form::define(const Definition& definition)
{
    win32::FormWindow& window = d->window;
    win32::setWindowText(window.handle(), definition.caption);
    // The icon is the program file's own (its first icon resource).
    window.setFontPixelHeight(definition.fontPixelHeight);
    // SWP_NOSIZE has the two zeros ignored: only the position is set here, and the size follows
    // below.
    SetWindowPos(window.handle(), nullptr, definition.left, definition.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Each setter keeps the other dimension as it stands, so the height is applied beside the
    // width just set.
    setWidth(definition.width);
    setHeight(definition.height);
}

void Form::setTabOrder(std::initializer_list<Control*> controls)
{
    // The list must hold no null: each control is dereferenced for its window handle, and the
    // handles keep the list's order.
    std::vector<HWND> order;
    for (const Control* control : controls)
        order.push_back(implOf(*control).handle());
    d->window.setTabOrder(std::move(order));
}

int Form::left() const
{
    // The outer rectangle in screen coordinates, asked anew at each call, so a window the user has
    // moved reports its present place.
    RECT outer{};
    GetWindowRect(d->window.handle(), &outer);
    return outer.left;
}

int Form::top() const
{
    RECT outer{};
    GetWindowRect(d->window.handle(), &outer);
    return outer.top;
}

// The client area is the room below the menu bar already.
int Form::width() const { return d->window.clientWidth() + frameWidth; }
// The constant added here is taken off again in setHeight: a client area 300 high reads as 300 +
// frameHeight, and setting that value changes nothing.
int Form::height() const { return d->window.clientHeight() + frameHeight; }

void Form::setWidth(int width)
{
    if (width != this->width())
        d->window.setClientSize(width - frameWidth, d->window.clientHeight());
}

void Form::setHeight(int height)
{
    if (height != this->height())
        d->window.setClientSize(d->window.clientWidth(), height - frameHeight);
}

std::string Form::caption() const
{
    return win32::windowText(d->window.handle());
}

void Form::show()
{
    d->window.show();
}

} // namespace platform
