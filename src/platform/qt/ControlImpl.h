// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Control.h"

class QWidget;

namespace platform {

// A control's native control in the Qt back end: its widget, which the
// form's client area owns. Controls that keep more derive from it.
class Control::Impl {
public:
    explicit Impl(QWidget* native) : widget(native) {}
    virtual ~Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    QWidget* const widget;
};

} // namespace platform
