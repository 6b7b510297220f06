// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveDialog.h"

#include "SaveDialogExecution.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace platform {

namespace {

constexpr qsizetype maxProposedName = 260;

// A proposed name with a folder opens there; otherwise the dialog opens in
// the initial folder, or in the current one if that does not exist.
void placeProposedFile(const std::string& fileName, const std::string& initialDir, SaveRequest& request)
{
    const QString proposed = QString::fromStdString(fileName).left(maxProposedName);
    const QFileInfo proposedFile(proposed);
    const QString initial = QString::fromStdString(initialDir);
    if (proposedFile.isAbsolute()) {
        request.directory = proposedFile.absolutePath().toStdString();
        request.fileName = proposedFile.fileName().toStdString();
    } else {
        if (!initial.isEmpty() && QFileInfo(initial).isDir())
            request.directory = QDir(initial).absolutePath().toStdString();
        request.fileName = proposed.toStdString();
    }
}

} // namespace

bool SaveDialog::execute()
{
    return executeSaveDialog(settings_, placeProposedFile);
}

} // namespace platform
