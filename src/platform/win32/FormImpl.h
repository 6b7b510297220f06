// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Form.h"

#include "FormCore.h"
#include "FormWindow.h"

namespace platform {

class Dispatcher;

// A form in the Win32 back end: its native window.
class Form::Impl : public FormCore {
public:
    explicit Impl(Form& form);

    win32::FormWindow window;
};

inline win32::FormWindow& nativeOf(const Form& form)
{
    return implOf(form).window;
}

// The dispatcher a form's parts call their handlers through.
inline Dispatcher& dispatcherOf(const Form& form)
{
    return *implOf(form).dispatcher;
}

} // namespace platform
