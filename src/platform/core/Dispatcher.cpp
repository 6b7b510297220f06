// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dispatcher.h"

#include "MessageDialog.h"

#include <exception>

namespace platform {

void ErrorBoxDispatcher::dispatch(const std::function<void()>& handler) noexcept
{
    if (!handler)
        return;
    try {
        handler();
    } catch (const std::exception& error) {
        showError(error.what());
    } catch (...) {
        showError("Unknown error");
    }
}

void ErrorBoxDispatcher::showError(const std::string& message) noexcept
{
    if (boxOpen_)
        return;
    boxOpen_ = true;
    try {
        ErrorBox::show(message);
    } catch (...) {
        // Nothing is left to report an error of the error box to.
    }
    boxOpen_ = false;
}

Dispatcher& errorBoxDispatcher()
{
    static ErrorBoxDispatcher dispatcher;
    return dispatcher;
}

} // namespace platform
