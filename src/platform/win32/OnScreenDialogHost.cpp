// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnScreenDialogHost.h"

#include "InputPromptWindow.h"
#include "MessageWindow.h"
#include "ModalScope.h"
#include "SaveFileDialog.h"

namespace platform {

using win32::ModalScope;

struct OnScreenDialogHost::State {};

OnScreenDialogHost::OnScreenDialogHost() : state_(std::make_unique<State>()) {}

OnScreenDialogHost::~OnScreenDialogHost() = default;

DialogResult OnScreenDialogHost::showMessage(const MessageRequest& request)
{
    const HWND owner = ModalScope::owner();
    const ModalScope modal(owner);
    win32::MessageWindow window(request);
    return window.exec(owner);
}

std::optional<std::string> OnScreenDialogHost::showInputPrompt(const InputRequest& request)
{
    const HWND owner = ModalScope::owner();
    const ModalScope modal(owner);
    win32::InputPromptWindow window(request);
    return window.exec(owner);
}

std::optional<SaveChoice> OnScreenDialogHost::showSaveDialog(const SaveRequest& request)
{
    const HWND owner = ModalScope::owner();
    const ModalScope modal(owner);
    return win32::showSaveFileDialog(request, owner);
}

} // namespace platform
