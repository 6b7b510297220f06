// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageDialog.h"

#include "DialogHosting.h"
#include "MessageRules.h"

namespace platform {

DialogResult MessageDialog::exec(const std::string& text, MessageKind kind,
                                 std::initializer_list<DialogButton> buttons)
{
    // An empty button list still shows OK, which messageRequest adds.
    return dialogHost().showMessage(messageRequest(text, kind, buttons));
}

void ErrorBox::show(const std::string& message)
{
    // The result is dropped: errorBoxRequest offers OK alone, so there is no choice to report.
    dialogHost().showMessage(errorBoxRequest(errorBoxCaption(), message));
}

} // namespace platform
