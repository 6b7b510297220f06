// SPDX-License-Identifier: GPL-3.0-or-later
#include "Control.h"

#include "ControlImpl.h"
#include "QtHandles.h"

#include <QWidget>

namespace platform {

Control::Control(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

// The widget stays with the client area, which deletes it with the form.
Control::~Control() = default;

// Gives a mutable Impl even for a const Control: constness stops at the pointer.
Control::Impl& implOf(const Control& control) { return *control.d; }
QWidget* widgetOf(const Control& control) { return implOf(control).widget; }

int Control::left() const { return d->widget->x(); }
int Control::top() const { return d->widget->y(); }
int Control::width() const { return d->widget->width(); }
int Control::height() const { return d->widget->height(); }

void Control::setTop(int top)
{
    QWidget* widget = d->widget;
    // x is passed back unchanged, as move() sets both coordinates. They count from the client
    // area's corner, not the screen's.
    if (top != widget->y())
        widget->move(widget->x(), top);
}

void Control::setWidth(int width)
{
    QWidget* widget = d->widget;
    if (width != widget->width())
        widget->resize(width, widget->height());
}

void Control::setHeight(int height)
{
    QWidget* widget = d->widget;
    if (height != widget->height())
        widget->resize(widget->width(), height);
}

void Control::setBounds(const Bounds& bounds)
{
    // QRect takes a width and a height here, not a second corner. A single setGeometry() then
    // applies position and size together, where separate setters could show a state in between.
    const QRect wanted(bounds.left, bounds.top, bounds.width, bounds.height);
    if (wanted != d->widget->geometry())
        d->widget->setGeometry(wanted);
}

// Asks for the control's own hidden state, not whether it is on the screen: a control that was not
// hidden itself counts as visible even while its form is not shown.
bool Control::isVisible() const { return !d->widget->isHidden(); }
void Control::show() { d->widget->show(); }
void Control::hide() { d->widget->hide(); }

// In a window that is not active, Qt gives the focus only once the window is activated, so
// hasFocus() can still be false right after this call.
void Control::setFocus() { d->widget->setFocus(Qt::OtherFocusReason); }
bool Control::hasFocus() const { return d->widget->hasFocus(); }

} // namespace platform
