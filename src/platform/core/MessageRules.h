// SPDX-License-Identifier: GPL-3.0-or-later
// The message dialogs' rules, worked out before any back end shows a dialog
// (MessageDialog::exec and ErrorBox::show show what these give).
#pragma once

#include "platform/Dialogs.h"
#include "platform/MessageDialog.h"

#include <string>
#include <vector>

namespace platform {

// A message dialog with these buttons: its caption, the buttons in their
// order, the default and the escape button, the text's line breaks.
MessageRequest messageRequest(const std::string& text, MessageKind kind,
                              const std::vector<DialogButton>& buttons);

// The error box: the caption given, the message as the box shows it, OK.
MessageRequest errorBoxRequest(const std::string& caption, const std::string& message);

} // namespace platform
