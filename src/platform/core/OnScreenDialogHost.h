// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogHost.h"

#include <memory>

namespace platform {

// The dialogs a person sees, drawn by the back end that is built in: each
// defines these members in its own OnScreenDialogHost.cpp. A dialog is modal
// over the program's active window; while it is up, the program's other
// windows are disabled and no command runs.
class OnScreenDialogHost final : public DialogHost {
public:
    OnScreenDialogHost();
    ~OnScreenDialogHost() override;
    OnScreenDialogHost(const OnScreenDialogHost&) = delete;
    OnScreenDialogHost& operator=(const OnScreenDialogHost&) = delete;

    DialogResult showMessage(const MessageRequest& request) override;
    std::optional<std::string> showInputPrompt(const InputRequest& request) override;
    std::optional<SaveChoice> showSaveDialog(const SaveRequest& request) override;

private:
    struct State; // what the back end keeps from one dialog to the next
    std::unique_ptr<State> state_;
};

} // namespace platform
