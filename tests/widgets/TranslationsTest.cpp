// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own file dialog follows the user's language; the program's message
// boxes keep their fixed English buttons.
#include "MessageRules.h"
#include "RowName.h"

#include "platform/Application.h"
#include "platform/MessageDialog.h"
#include "MessageWindow.h"
#include "QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

struct LanguageCase {
    const char* name;
    const char* locale;
    const char* fileDialogCancel;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a row by its name instead
// of its raw bytes.
void PrintTo(const LanguageCase& row, std::ostream* out) { *out << row.name; }

class Language : public ::testing::TestWithParam<LanguageCase> {
protected:
    void TearDown() override
    {
        // Installed translators act on the whole application, so one row's would still be at work
        // in the next. The search reaches those that are children of qApp.
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

TEST_P(Language, TranslatesQtsDialogsButNotTheProgramsButtons)
{
    const QLocale locale(QLatin1String(GetParam().locale));
    const bool loaded = platform::qt::loadQtTranslations(locale);
    // A failed load is an error for the Russian row alone; for English the result goes unchecked
    // and the texts below decide.
    if (locale.language() == QLocale::Russian) {
        EXPECT_TRUE(loaded) << "Qt's Russian translations are not installed";
    }

    QFileDialog fileDialog;
    // A native dialog has no Qt widgets to search, so the button box could not be found without
    // this option.
    fileDialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* buttons = fileDialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().toStdString(), GetParam().fileDialogCancel);

    using B = platform::DialogButton;
    // Built while the row's translators are still installed, so a button text taken from Qt's
    // translations would show up here in Russian.
    platform::qt::MessageWindow box(platform::messageRequest(
        "?", platform::MessageKind::Confirmation, {B::Yes, B::No, B::OK, B::Cancel}));
    EXPECT_EQ(box.button(B::Yes)->text(), "&Yes");
    EXPECT_EQ(box.button(B::No)->text(), "&No");
    EXPECT_EQ(box.button(B::OK)->text(), "OK");
    EXPECT_EQ(box.button(B::Cancel)->text(), "Cancel");
}

INSTANTIATE_TEST_SUITE_P(Locales, Language,
                         ::testing::Values(LanguageCase{"Russian", "ru_RU", "Отмена"},
                                           LanguageCase{"English", "en_US", "Cancel"}),
                         RowName());

} // namespace
