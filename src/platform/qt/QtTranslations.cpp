// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtTranslations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace platform::qt {

bool loadQtTranslations(const QLocale& locale)
{
    // Qt's own dialogs, such as the file dialog, speak the user's language.
    // The program's texts and its message boxes' buttons are not translated.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

} // namespace platform::qt
