// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogHost.h"

#include "InputPromptWindow.h"
#include "MessageWindow.h"
#include "ModalScope.h"
#include "SaveFileDialog.h"

namespace platform::win32 {

// Turns each request into a native modal dialog over the owner that ModalScope reports. Every
// method reads that owner first, then holds a ModalScope for it until the dialog has returned its
// result.
DialogResult NativeDialogHost::showMessage(const MessageRequest& request)
{
    const HWND owner = ModalScope::owner();
    const ModalScope modal(owner);
    MessageWindow window(request);
    return window.exec(owner);
}

std::optional<std::string> NativeDialogHost::showInputPrompt(const InputRequest& request)
{
    const HWND owner = ModalScope::owner();
    const ModalScope modal(owner);
    InputPromptWindow window(request);
    return window.exec(owner);
}

std::optional<SaveChoice> NativeDialogHost::showSaveDialog(const SaveRequest& request)
{
    // Read before the scope below is constructed, so that the scope and the dialog get the same
    // owner.
    const HWND owner = ModalScope::owner();
    const ModalScope modal(owner);
    return showSaveFileDialog(request, owner);
}

} // namespace platform::win32
