// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SaveFileDialog.h"
#include "DialogHost.h"

namespace platform::qt {

// The dialogs a person sees, as Qt widgets. Each is application-modal: the
// program's other windows are disabled while it is open, and timers go on
// ticking in its event loop.
class OnScreenDialogHost final : public DialogHost {
public:
    DialogResult showMessage(const MessageRequest& request) override;
    std::optional<std::string> showInputPrompt(const InputRequest& request) override;
    std::optional<SaveChoice> showSaveDialog(const SaveRequest& request) override;

private:
    SaveFileDialog saveDialog_;
};

} // namespace platform::qt
