// SPDX-License-Identifier: GPL-3.0-or-later
#include "Control.h"

#include "QtHandles.h"

#include <QWidget>

namespace platform {

// Wraps a QWidget that the derived class creates, and gives it position, size, visibility and
// focus in the client area's coordinates. It doesn't delete the widget, which belongs to its Qt
// parent. The setters act only on a real change, so calling them repeatedly with the same values
// costs no layout or repaint.
Control::Control(QWidget* widget)
    : widget_(widget)
{
}

QWidget* widgetOf(const Control& control) { return control.widget_; }

int Control::left() const { return widget_->x(); }
int Control::top() const { return widget_->y(); }
int Control::width() const { return widget_->width(); }
int Control::height() const { return widget_->height(); }

void Control::setLeft(int left)
{
    if (left != widget_->x())
        widget_->move(left, widget_->y());
}

void Control::setTop(int top)
{
    if (top != widget_->y())
        widget_->move(widget_->x(), top);
}

void Control::setWidth(int width)
{
    if (width != widget_->width())
        widget_->resize(width, widget_->height());
}

void Control::setHeight(int height)
{
    if (height != widget_->height())
        widget_->resize(widget_->width(), height);
}

void Control::setBounds(const Bounds& bounds)
{
    const QRect wanted(bounds.left, bounds.top, bounds.width, bounds.height);
    if (wanted != widget_->geometry())
        widget_->setGeometry(wanted);
}

// isHidden() concerns the control's own state; QWidget::isVisible() would also be false while the
// window isn't shown.
bool Control::isVisible() const { return !widget_->isHidden(); }
void Control::show() { widget_->show(); }
void Control::hide() { widget_->hide(); }

void Control::setFocus() { widget_->setFocus(Qt::OtherFocusReason); }
bool Control::hasFocus() const { return widget_->hasFocus(); }

} // namespace platform
