// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnScreenDialogHost.h"

#include "InputPromptWindow.h"
#include "MessageWindow.h"
#include "SaveFileDialog.h"

#include <QApplication>
#include <QLineEdit>

namespace platform {

namespace {

QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

} // namespace

// Each dialog is application-modal: the program's other windows are
// disabled while it is open, and timers go on ticking in its event loop.
struct OnScreenDialogHost::State {
    qt::SaveFileDialog saveDialog;
};

OnScreenDialogHost::OnScreenDialogHost() : state_(std::make_unique<State>()) {}

OnScreenDialogHost::~OnScreenDialogHost() = default;

DialogResult OnScreenDialogHost::showMessage(const MessageRequest& request)
{
    qt::MessageWindow window(request, dialogParent());
    window.exec();
    return window.result();
}

std::optional<std::string> OnScreenDialogHost::showInputPrompt(const InputRequest& request)
{
    qt::InputPromptWindow window(request, dialogParent());
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.field()->text().toStdString();
}

std::optional<SaveChoice> OnScreenDialogHost::showSaveDialog(const SaveRequest& request)
{
    return state_->saveDialog.show(request);
}

} // namespace platform
