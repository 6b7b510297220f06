// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Form.h"

#include "FormWindow.h"

namespace platform {

class Dispatcher;

// A form in the Win32 back end: its native window and the dispatcher that
// runs the handlers of the form and of its parts.
class Form::Impl {
public:
    explicit Impl(Form& form);

    Form& form;
    FormWindow window;
    Dispatcher* dispatcher;
    bool activated = false;
};

inline FormWindow& nativeOf(const Form& form)
{
    return implOf(form).window;
}

// The dispatcher a form's parts call their handlers through.
inline Dispatcher& dispatcherOf(const Form& form)
{
    return *implOf(form).dispatcher;
}

} // namespace platform
