// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Form.h"

#include <memory>

class QMainWindow;
class QWidget;

namespace platform {

class Dispatcher;
class FormWindow;

// A form in the Qt back end: its window, the client area below the menu
// bar where the components sit, and the dispatcher that runs the handlers
// of the form and of its parts.
class Form::Impl {
public:
    explicit Impl(Form& form);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    QMainWindow* window() const;
    int menuBarHeight() const;
    // Raises onActivate the first time the window becomes active.
    void windowActivated();

    Form& form;
    std::unique_ptr<FormWindow> windowObject;
    QWidget* client;
    Dispatcher* dispatcher;
    bool activated = false;
};

// The dispatcher a form's parts call their handlers through.
inline Dispatcher& dispatcherOf(const Form& form)
{
    return *implOf(form).dispatcher;
}

} // namespace platform
