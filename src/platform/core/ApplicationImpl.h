// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Application.h"
#include "platform/Form.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// The application's bookkeeping, the same in every back end: its title, the
// forms it made and which of them is the main one, and how often the
// program asked to end. A back end derives from it for what only its
// toolkit does: run the event loop and leave it.
class Application::Impl {
public:
    Impl() = default;
    virtual ~Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Shows the main form. The form is the back end's: the core, linked
    // after the back end, calls none of its functions itself.
    virtual void showMainForm(Form& form) = 0;
    // Handles events until leaveEventLoop().
    virtual void runEventLoop() = 0;
    virtual void leaveEventLoop() = 0;
    // Gives the title to the toolkit too, where it shows one of its own.
    virtual void titleChanged(const std::string& text) = 0;

    std::string title;
    std::vector<std::unique_ptr<Form>> forms;
    Form* mainForm = nullptr;
    int terminateRequests = 0;
};

// Makes this the one application of the process that instance() returns;
// the back end's constructor calls it first.
void becomeTheApplication(Application& application);

} // namespace platform
