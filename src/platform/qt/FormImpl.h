// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Form.h"

#include "FormCore.h"

#include <memory>

class QMainWindow;
class QWidget;

namespace platform {

class Dispatcher;
namespace qt {
class FormWindow;
}

// A form in the Qt back end: its window and the client area below the menu
// bar where the components sit.
class Form::Impl : public FormCore {
public:
    explicit Impl(Form& form);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    QMainWindow* window() const;
    int menuBarHeight() const;

    std::unique_ptr<qt::FormWindow> windowObject;
    QWidget* client;
};

// The dispatcher a form's parts call their handlers through.
inline Dispatcher& dispatcherOf(const Form& form)
{
    return *implOf(form).dispatcher;
}

} // namespace platform
