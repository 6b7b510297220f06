// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnScreenDialogHost.h"

#include "InputPromptWindow.h"
#include "MessageWindow.h"

#include <QApplication>
#include <QLineEdit>

namespace platform::qt {

namespace {

QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

} // namespace

DialogResult OnScreenDialogHost::showMessage(const MessageRequest& request)
{
    MessageWindow window(request, dialogParent());
    window.exec();
    return window.result();
}

std::optional<std::string> OnScreenDialogHost::showInputPrompt(const InputRequest& request)
{
    InputPromptWindow window(request, dialogParent());
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.field()->text().toStdString();
}

std::optional<SaveChoice> OnScreenDialogHost::showSaveDialog(const SaveRequest& request)
{
    return saveDialog_.show(request);
}

} // namespace platform::qt
