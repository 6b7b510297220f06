// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace platform {

// Runs the event handlers of a form's parts. A back end's forms give one to
// their controls, menu items and timers, which call every handler through
// it.
class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    virtual void dispatch(const std::function<void()>& handler) noexcept = 0;
};

// Shows an error that leaves a handler in the error box. While one box is
// open, further errors are dropped (a tick failing again while its box is
// up, say), so boxes can't pile up.
class ErrorBoxDispatcher final : public Dispatcher {
public:
    void dispatch(const std::function<void()>& handler) noexcept override;

private:
    void showError(const std::string& message) noexcept;

    bool boxOpen_ = false;
};

// The one that forms give their parts unless given another: one for the
// process, so that a box open for one form's handler holds back the others'.
Dispatcher& errorBoxDispatcher();

} // namespace platform
