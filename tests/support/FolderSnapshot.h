// SPDX-License-Identifier: GPL-3.0-or-later
// What a folder holds, to compare before and after a save: every entry
// below it, hidden ones included, with each file's bytes, each symbolic
// link's target as written and each folder marked as one.
#pragma once

#include "BackgroundRemoval.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <filesystem>
#include <map>
#include <string>

using FolderSnapshot = std::map<QString, std::string>;

inline FolderSnapshot snapshotOf(const QString& folder)
{
    platform::disk::finishBackgroundRemovals(); // what the saves leave once all done
    FolderSnapshot entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        std::string& entry = entries[QDir(folder).relativeFilePath(path)];
        if (it.fileInfo().isSymbolicLink()) {
            entry = "link to " + std::filesystem::read_symlink(QFile::encodeName(path).toStdString()).string();
        } else if (it.fileInfo().isDir()) {
            entry = "<folder>";
        } else {
            QFile file(path);
            entry = file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<unreadable>";
        }
    }
    return entries;
}
