// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageDialog.h"

#include "DialogHosting.h"

namespace platform {

// Both functions build the complete request before the dialog host shows it; exec returns the
// host's answer, while show drops it.
DialogResult MessageDialog::exec(const std::string& text, MessageKind kind,
                                 std::initializer_list<DialogButton> buttons)
{
    return dialogHost().showMessage(request(text, kind, buttons));
}

void ErrorBox::show(const std::string& message)
{
    dialogHost().showMessage(request(errorBoxCaption(), message));
}

} // namespace platform
