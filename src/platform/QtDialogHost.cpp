// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtDialogHost.h"

#include "InputPromptWindow.h"
#include "MessageWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

namespace platform {

namespace {

// Shows the requested dialogs as Qt windows, parented to whichever window is active at that
// moment, or to none, and turns their outcome into plain values. A call returns only after exec()
// ends; a cancelled prompt or save dialog gives nullopt, a message the result its window holds.
QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

// A filter named Text with the patterns *.txt and *.log becomes "Text (*.txt *.log)"; QFileDialog
// reads the patterns from the parentheses.
QString qtFilter(const FileFilter& filter)
{
    QStringList patterns;
    for (const std::string& pattern : filter.patterns)
        patterns << QString::fromStdString(pattern);
    return QStringLiteral("%1 (%2)").arg(QString::fromStdString(filter.name), patterns.join(' '));
}

} // namespace

DialogResult QtDialogHost::showMessage(const MessageRequest& request)
{
    MessageWindow window(request, dialogParent());
    window.exec();
    return window.result();
}

std::optional<std::string> QtDialogHost::showInputPrompt(const InputRequest& request)
{
    InputPromptWindow window(request, dialogParent());
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted but empty field gives an empty string, which callers can tell from the nullopt
    // of a cancel.
    return window.field()->text().toStdString();
}

std::optional<SaveChoice> QtDialogHost::showSaveDialog(const SaveRequest& request)
{
    QFileDialog dialog(dialogParent(), QString::fromStdString(request.title),
                       QString::fromStdString(request.directory));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));

    QStringList filters;
    for (const FileFilter& filter : request.filters)
        filters << qtFilter(filter);
    dialog.setNameFilters(filters);
    // An index outside the list, such as -1, leaves the dialog's own initial filter.
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog.selectNameFilter(filters[request.filterIndex]);
    dialog.selectFile(QString::fromStdString(request.fileName));

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    SaveChoice choice;
    choice.path = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath().toStdString();
    // The filter is found again by its text, so of two equal ones the first index is returned.
    choice.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    if (choice.filterIndex < 0)
        choice.filterIndex = request.filterIndex;
    return choice;
}

} // namespace platform
