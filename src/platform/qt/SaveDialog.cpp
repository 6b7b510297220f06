// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveDialog.h"

#include "DialogHosting.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace platform {

namespace {

constexpr qsizetype maxProposedName = 260;

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::vector<FileFilter> parseFilter(const std::string& filter)
{
    std::vector<FileFilter> filters;
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter entry;
        entry.name = parts[i].toStdString();
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // "*.*" means every file, also those without a dot in the name.
            entry.patterns.push_back(pattern == QLatin1String("*.*") ? std::string("*")
                                                                     : pattern.toStdString());
        }
        filters.push_back(std::move(entry));
    }
    return filters;
}

} // namespace

void SaveDialog::define(const Definition& definition)
{
    settings_ = definition;
    setInitialDir(definition.initialDir);
}

void SaveDialog::setInitialDir(const std::string& initialDir)
{
    std::string& dir = settings_.initialDir;
    dir = initialDir;
    const std::size_t n = dir.size();
    const bool trailing = n > 1 && isSeparator(dir.back());
    const bool afterDrive = n >= 2 && dir[n - 2] == ':';
    if (trailing && !afterDrive)
        dir.pop_back();
}

bool SaveDialog::execute()
{
    SaveRequest request;
    request.title = settings_.title;
    request.defaultSuffix = settings_.defaultExt;
    request.filters = parseFilter(settings_.filter);
    request.filterIndex = settings_.filterIndex;
    request.confirmOverwrite = settings_.overwritePrompt;

    // A proposed name with a folder opens there; otherwise the dialog opens
    // in the initial folder, or in the current one if that does not exist.
    const QString proposed = QString::fromStdString(settings_.fileName).left(maxProposedName);
    const QFileInfo proposedFile(proposed);
    const QString initial = QString::fromStdString(settings_.initialDir);
    if (proposedFile.isAbsolute()) {
        request.directory = proposedFile.absolutePath().toStdString();
        request.fileName = proposedFile.fileName().toStdString();
    } else {
        if (!initial.isEmpty() && QFileInfo(initial).isDir())
            request.directory = QDir(initial).absolutePath().toStdString();
        request.fileName = proposed.toStdString();
    }

    const std::optional<SaveChoice> choice =
        dialogHost().showSaveDialog(request);
    if (!choice)
        return false;
    settings_.fileName = choice->path;
    settings_.filterIndex = choice->filterIndex;
    return true;
}

} // namespace platform
