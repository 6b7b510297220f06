// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's file names as the system's, for std::filesystem, and back.
#pragma once

#include <QFile>
#include <QString>

#include <filesystem>

namespace platform {

inline std::filesystem::path nativePath(const QString& path)
{
#if defined(Q_OS_WIN)
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

inline QString fromNativePath(const std::filesystem::path& path)
{
#if defined(Q_OS_WIN)
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

} // namespace platform
