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
    // For a back end that runs windowActivated() later than the activation
    // (posted, so that the handler's dialog opens outside it): true the
    // first time the window is seen active, and never again.
    bool firstSeenActive();

    Form& form;
    Dispatcher* dispatcher;

private:
    bool activated_ = false;
    bool seenActive_ = false;
};

} // namespace platform
