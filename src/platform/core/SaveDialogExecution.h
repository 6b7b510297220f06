// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogHost.h"
#include "platform/SaveDialog.h"

#include <string>

namespace platform {

// The folder the dialog opens in for the initial folder, as the dialog
// takes it; empty where that is no folder, for the dialog's own choice.
// Whether a folder is there is the back end's file system's.
using InitialFolder = std::string (*)(const std::string& initialDir);

// What SaveDialog::execute() does in every back end: the request built from
// the settings, shown by the dialog host, and a confirmed choice taken back
// into the settings. A file name the dialog chose before (fileNameChosen)
// opens in its own folder; any other is a name, proposed as one file name
// in the initial folder (ProposedFileName.h). True when the user confirmed
// a file name, and fileNameChosen is then set.
bool executeSaveDialog(SaveDialog::Definition& settings, bool& fileNameChosen,
                       InitialFolder initialFolder);

} // namespace platform
