// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogHost.h"

#include <QByteArray>

#include <optional>

namespace platform::qt {

// The save dialog the desktop provides, through Qt's file dialog: Qt's own,
// or GTK's, KDE's or the portal's behind it. Whichever it is, the file
// returned is the one the dialog showed, and replacing a file is asked about
// first, also when the default extension was added after the dialog closed.
//
// Qt's dialog would keep its history and view in the user's settings; they
// are kept here instead, for the run.
class SaveFileDialog {
public:
    SaveFileDialog();

    // The chosen file; nothing when the dialog is cancelled or closed.
    std::optional<SaveChoice> show(const SaveRequest& request);

private:
    QByteArray viewState_; // Qt's dialog's saveState() from its last use
};

} // namespace platform::qt
