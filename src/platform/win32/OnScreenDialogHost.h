// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogHost.h"

namespace platform::win32 {

// The program's dialogs as native windows. Each is modal over the
// program's active window; while one is up every other window of the
// program is disabled and no command runs.
class OnScreenDialogHost final : public DialogHost {
public:
    DialogResult showMessage(const MessageRequest& request) override;
    std::optional<std::string> showInputPrompt(const InputRequest& request) override;
    std::optional<SaveChoice> showSaveDialog(const SaveRequest& request) override;
};

} // namespace platform::win32
