// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveDialog.h"

#include "SaveDialogExecution.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace platform {

namespace {

// The initial folder where it is one; else the dialog opens in the current
// folder.
std::string initialFolder(const std::string& initialDir)
{
    const QString initial = QString::fromStdString(initialDir);
    if (initial.isEmpty() || !QFileInfo(initial).isDir())
        return {};
    return QDir(initial).absolutePath().toStdString();
}

} // namespace

bool SaveDialog::execute()
{
    return executeSaveDialog(settings_, fileNameChosen_, initialFolder);
}

} // namespace platform
