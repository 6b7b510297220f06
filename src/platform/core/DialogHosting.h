// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogHost.h"

#include <memory>
#include <string>

namespace platform {

// The host that the dialog functions (MessageDialog, ErrorBox, InputPrompt,
// SaveDialog) show their dialogs with: the back end's, put in when the
// application starts, or a test's that answers from a script.
DialogHost& dialogHost();
void setDialogHost(std::unique_ptr<DialogHost> host);

// The error box's caption: the application's title.
const std::string& errorBoxCaption();
void setErrorBoxCaption(std::string caption);

} // namespace platform
