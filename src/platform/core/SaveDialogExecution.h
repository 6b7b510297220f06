// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogHost.h"
#include "platform/SaveDialog.h"

#include <string>

namespace platform {

// Sets where the dialog opens and the name it proposes, from the proposed
// name and the initial folder: what paths are, and whether a folder is
// there, are the back end's file system's.
using PlaceProposedFile = void (*)(const std::string& fileName, const std::string& initialDir,
                                   SaveRequest& request);

// What SaveDialog::execute() does in every back end: the request built from
// the settings, shown by the dialog host, and a confirmed choice taken back
// into the settings. True when the user confirmed a file name.
bool executeSaveDialog(SaveDialog::Definition& settings, PlaceProposedFile place);

} // namespace platform
