// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

class Dispatcher;
class Form;

// What every back end's form keeps beside its window: the dispatcher that
// runs the handlers of the form and of its parts, and the rule of its
// activation. A back end's Form::Impl derives from it.
class FormCore {
public:
    explicit FormCore(Form& owner);

    // The form's window became active: onActivate runs the first time only.
    void windowActivated();

    Form& form;
    Dispatcher* dispatcher;

private:
    bool activated_ = false;
};

} // namespace platform
