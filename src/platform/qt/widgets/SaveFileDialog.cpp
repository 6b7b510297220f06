// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>

namespace platform::qt {

namespace {

// Qt's file dialog writes its history and view to the "QtProject" settings
// of the user's scope whenever one closes, and reads them when one opens.
// The program keeps no settings, so that scope is put below a path that can
// never be a folder: reading finds nothing, and writing fails before it has
// created anything (not even the folder). SaveFileDialog keeps the state for
// the run instead.
void keepQtSettingsOffDisk()
{
    static const bool done = [] {
        const QString nowhere = QStringLiteral("/dev/null/tastorun");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
        return true;
    }();
    static_cast<void>(done);
}

QString qtFilter(const FileFilter& filter)
{
    QStringList patterns;
    for (const std::string& pattern : filter.patterns)
        patterns << QString::fromStdString(pattern);
    return QStringLiteral("%1 (%2)").arg(QString::fromStdString(filter.name), patterns.join(' '));
}

// The default extension goes on a file name that has none.
QString withSuffix(const QString& path, const QString& suffix)
{
    if (suffix.isEmpty() || QFileInfo(path).fileName().contains(u'.'))
        return path;
    return path + u'.' + suffix;
}

// Qt's own dialog's question before it replaces a file, in its words and so
// in its translation, for where the dialog itself did not ask.
bool confirmReplace(QWidget* parent, const QString& title, const QString& path)
{
    const QString question =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(QFileInfo(path).fileName());
    return QMessageBox::warning(parent, title, question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No)
           == QMessageBox::Yes;
}

// Qt's file dialog with two corrections. Without a Q_OBJECT of its own, so
// that the desktop's dialog is still used where there is one.
class CorrectedFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // After acceptance: the file to write (the default extension added).
    const QString& chosenPath() const { return chosen_; }
    // The desktop's dialog asked about the file it returned; when the
    // extension was added after it closed, nobody has asked about this one.
    bool replacingUnasked() const
    {
        return desktopDialog_ && chosen_ != returned_ && !testOption(DontConfirmOverwrite)
               && QFileInfo::exists(chosen_);
    }
    // The name as the user left it in the dialog, for showing it again.
    const QString& returnedPath() const { return returned_; }

protected:
    void accept() override
    {
        auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        desktopDialog_ = nameField == nullptr || testAttribute(Qt::WA_DontShowOnScreen);
        if (desktopDialog_)
            acceptDesktopChoice();
        else if (nameField->text().contains(u'"'))
            acceptNameAsTyped(nameField);
        else
            acceptQtChoice();
    }

private:
    void acceptDesktopChoice()
    {
        // Qt would add the extension itself; it is added here so that the
        // name the dialog returned is known too.
        const QString suffix = defaultSuffix();
        setDefaultSuffix(QString());
        const QStringList files = selectedFiles();
        setDefaultSuffix(suffix);
        if (files.isEmpty())
            return;
        returned_ = QFileInfo(files.constFirst()).absoluteFilePath();
        chosen_ = withSuffix(returned_, suffix);
        QFileDialog::accept();
    }

    void acceptQtChoice()
    {
        // Qt's dialog has asked about this very file, extension included.
        QFileDialog::accept();
        if (result() == Accepted && !selectedFiles().isEmpty())
            chosen_ = returned_ = QFileInfo(selectedFiles().constFirst()).absoluteFilePath();
    }

    // Qt's dialog reads quotes in the name as a list of files ("a" "b") and
    // would save to the first quoted word; a save names one file, quotes
    // and all.
    void acceptNameAsTyped(QLineEdit* nameField)
    {
        const QString typed = QDir(directory().absolutePath()).absoluteFilePath(nameField->text());
        if (QFileInfo(typed).isDir()) {
            setDirectory(typed);
            nameField->clear();
            return;
        }
        const QString path = withSuffix(typed, defaultSuffix());
        if (QFileInfo::exists(path) && !testOption(DontConfirmOverwrite)
            && !confirmReplace(this, windowTitle(), path))
            return;
        chosen_ = returned_ = path;
        QDialog::accept();
    }

    bool desktopDialog_ = false;
    QString returned_;
    QString chosen_;
};

} // namespace

SaveFileDialog::SaveFileDialog()
{
    keepQtSettingsOffDisk();
}

std::optional<SaveChoice> SaveFileDialog::show(const SaveRequest& request)
{
    // The window the dialog is opened over takes the focus back when it is
    // done. A window manager gives it back when the dialog closes, but not
    // always when a question over the dialog closes just before: then no
    // window has the focus at all.
    const QPointer<QWidget> owner = QApplication::activeWindow();
    const auto giveFocusBack = qScopeGuard([&owner] {
        if (owner && QApplication::activeWindow() != owner)
            owner->activateWindow();
    });

    const QString title = QString::fromStdString(request.title);
    QStringList filters;
    for (const FileFilter& filter : request.filters)
        filters << qtFilter(filter);

    QString folder = QString::fromStdString(request.directory);
    QString name = QString::fromStdString(request.fileName);
    int filterIndex = request.filterIndex;
    for (;;) {
        CorrectedFileDialog dialog(owner, title, folder);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
        // The state moves the dialog to the folder of its last use: the
        // folder asked for is set after it.
        if (!viewState_.isEmpty())
            dialog.restoreState(viewState_);
        if (!folder.isEmpty())
            dialog.setDirectory(folder);
        dialog.setNameFilters(filters);
        if (filterIndex >= 0 && filterIndex < filters.size())
            dialog.selectNameFilter(filters[filterIndex]);
        dialog.selectFile(name);

        const bool accepted = dialog.exec() == QDialog::Accepted;
        viewState_ = dialog.saveState();
        if (!accepted || dialog.chosenPath().isEmpty())
            return std::nullopt;
        const qsizetype chosenFilter = filters.indexOf(dialog.selectedNameFilter());
        if (chosenFilter >= 0)
            filterIndex = static_cast<int>(chosenFilter);

        // No to our question is No to the dialog's own: back to the dialog,
        // as it was left, to choose another name.
        if (dialog.replacingUnasked()
            && !confirmReplace(owner, title, dialog.chosenPath())) {
            const QFileInfo returned(dialog.returnedPath());
            folder = returned.absolutePath();
            name = returned.fileName();
            continue;
        }
        return SaveChoice{dialog.chosenPath().toStdString(), filterIndex};
    }
}

} // namespace platform::qt
