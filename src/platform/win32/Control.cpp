// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Control.h"

#include "ControlImpl.h"

namespace platform {

Control::Control(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

Control::~Control() = default;

Control::Impl& implOf(const Control& control) { return *control.d; }

namespace {

bool sameBounds(const Bounds& a, const Bounds& b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

void change(Control::Impl& control, const Bounds& wanted)
{
    if (!sameBounds(wanted, control.bounds()))
        control.setBounds(wanted);
}

// One edge or size changed, the other three kept as they are now.
void changeOne(Control::Impl& control, int Bounds::*field, int value)
{
    Bounds wanted = control.bounds();
    wanted.*field = value;
    change(control, wanted);
}

} // namespace

int Control::left() const { return d->bounds().left; }
int Control::top() const { return d->bounds().top; }
int Control::width() const { return d->bounds().width; }
int Control::height() const { return d->bounds().height; }

void Control::setTop(int top) { changeOne(*d, &Bounds::top, top); }
void Control::setWidth(int width) { changeOne(*d, &Bounds::width, width); }
void Control::setHeight(int height) { changeOne(*d, &Bounds::height, height); }

void Control::setBounds(const Bounds& bounds)
{
    change(*d, bounds);
}

bool Control::isVisible() const
{
    return (GetWindowLongW(d->handle(), GWL_STYLE) & WS_VISIBLE) != 0;
}

void Control::show()
{
    ShowWindow(d->handle(), SW_SHOWNA);
}

void Control::hide()
{
    const HWND handle = d->handle();
    // A hidden control can't keep the focus: the form takes it, as it
    // would with no control at all.
    const bool hadFocus = GetFocus() == handle;
    ShowWindow(handle, SW_HIDE);
    if (hadFocus)
        SetFocus(GetParent(handle));
}

void Control::setFocus()
{
    SetFocus(d->handle());
}

bool Control::hasFocus() const
{
    return GetFocus() == d->handle();
}

} // namespace platform
