// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageDialog.h"

#include "Application.h"

namespace platform {

// Both calls build a request and have the application's dialogs show it; the question returns the
// user's answer, while the error box adds the application's title and ignores the result.
DialogResult MessageDialog::exec(const std::string& text, MessageKind kind,
                                 std::initializer_list<DialogButton> buttons)
{
    return Application::instance().dialogs().showMessage(request(text, kind, buttons));
}

void ErrorBox::show(const std::string& message)
{
    Application& application = Application::instance();
    application.dialogs().showMessage(request(application.title(), message));
}

} // namespace platform
