// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnScreenDialogHost.h"

#include "InputPromptWindow.h"
#include "MessageWindow.h"
#include "ModalScope.h"
#include "SaveFileDialog.h"

namespace platform::win32 {

DialogResult OnScreenDialogHost::showMessage(const MessageRequest& request)
{
    const HWND owner = ModalScope::owner();
    const ModalScope modal(owner);
    MessageWindow window(request);
    return window.exec(owner);
}

std::optional<std::string> OnScreenDialogHost::showInputPrompt(const InputRequest& request)
{
    const HWND owner = ModalScope::owner();
    const ModalScope modal(owner);
    InputPromptWindow window(request);
    return window.exec(owner);
}

std::optional<SaveChoice> OnScreenDialogHost::showSaveDialog(const SaveRequest& request)
{
    const HWND owner = ModalScope::owner();
    const ModalScope modal(owner);
    return showSaveFileDialog(request, owner);
}

} // namespace platform::win32
