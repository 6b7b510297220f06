// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own save dialog as a person uses it: the name field is read as it
// stands, replacing a file is asked about first, and the dialog's view is
// kept from one use to the next.
#include "RowName.h"

#include "QtTranslations.h"
#include "SaveFileDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Runs the Qt save dialog through its own widgets and compares what it shows and returns with the
// request. Each test queues a zero-delay callback first and then calls show, because show holds
// the test until the dialog closes; the callback does the typing and the pressing from inside that
// wait. The request comes from requestIn, always with this proposed name, whose quotes matter:
// Qt's file dialog takes quotes in the name field as marks round separate file names. What the
// callback sees goes into local variables that are checked after show returns.
const QString proposedName = QStringLiteral("Иван \"Ваня\" Петров.txt");

// The lookup is made at the moment of the call, so the result is Qt's Russian wording while that
// translation is installed and the English source text when no translator is.
QString replaceQuestion(const QString& fileName)
{
    return QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
        .arg(fileName);
}

// The suffix has no dot: a typed "r" is expected back as "r.txt". No filter index is set here, and
// the tests expect the first filter to be selected.
platform::SaveRequest requestIn(const QTemporaryDir& folder)
{
    platform::SaveRequest request;
    request.title = "Save ...";
    request.directory = folder.path().toStdString();
    request.fileName = proposedName.toStdString();
    request.defaultSuffix = "txt";
    request.filters = {{"Текстовые файлы", {"*.txt"}}, {"Все файлы", {"*"}}};
    return request;
}

enum class Answer { Yes, No };

// What a person did in the dialog and what they saw.
struct Session {
    std::string title;
    QStringList filters;
    std::string selectedFilter;
    std::string proposedInField;
    // Empty means that no message box appeared, which is a different result from a box with the
    // wrong text.
    std::optional<std::string> question; // the replace question, if one came
    bool stillOpenAfterAnswer = false;
};

// Runs the dialog: `type` (if not empty) goes into the name field, Enter
// confirms, `answer` answers a question about replacing a file. After a No
// the dialog is cancelled.
std::optional<platform::SaveChoice> runDialog(platform::qt::SaveFileDialog& dialog,
                                              const platform::SaveRequest& request,
                                              const QString& type, Answer answer, Session& seen)
{
    // An interval of 0 makes it fire on each pass of the event loop, including the message box's
    // own loop, where the box can be reached.
    QTimer answerer;
    answerer.setInterval(0);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The file dialog is still the active modal widget until the box opens, so the timer
        // simply tries again on its next turn.
        if (box == nullptr)
            return;
        // Stopped before the click, so that it can't fire again and answer the same box twice.
        answerer.stop();
        seen.question = box->text().toStdString();
        box->button(answer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    // Queued before show is called and run by the event loop inside it. The captured references
    // stay good because show returns before this function does.
    QTimer::singleShot(0, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fileDialog, nullptr);
        auto* field = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        seen.title = fileDialog->windowTitle().toStdString();
        seen.filters = fileDialog->nameFilters();
        seen.selectedFilter = fileDialog->selectedNameFilter().toStdString();
        seen.proposedInField = field->text().toStdString();
        if (!type.isEmpty())
            field->setText(type);
        // Must be running before Enter is pressed: the key press is delivered directly, and if it
        // opens a question it doesn't return until the question is answered.
        answerer.start();
        QTest::keyClick(field, Qt::Key_Return);
        // When no question came, the timer is still running and has to be stopped here.
        answerer.stop();
        // Still being the active modal widget means that Enter didn't close the dialog, as after a
        // No. It must then be rejected, or show would go on waiting and the test would hang.
        if (QApplication::activeModalWidget() == fileDialog) {
            seen.stillOpenAfterAnswer = true;
            fileDialog->reject();
        }
    });
    return dialog.show(request);
}

// Leaves an empty file, which is enough for a name to be taken. A failed assertion returns from
// this helper only, not from the test that called it.
void createFile(const QTemporaryDir& folder, const char* name)
{
    QFile file(folder.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// One row: what is typed, what is already in the folder, and what must come of it. With "r" typed,
// "r.txt" present and the answer No, `saved` is nullptr and `askedAbout` is "r.txt".
struct NameCase {
    const char* name;
    const char* type;     // typed over the proposed name; "" keeps it
    const char* existing; // a file already in the folder, or nullptr
    Answer answer;
    const char* saved;    // the file returned, or nullptr when none is
    const char* askedAbout;
};

void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }

class SaveDialogName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SaveDialogName, SavesTheNameAsShownAndAsksBeforeReplacing)
{
    const NameCase& row = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    if (row.existing != nullptr)
        createFile(folder, row.existing);

    platform::qt::SaveFileDialog dialog;
    Session seen;
    const std::optional<platform::SaveChoice> choice =
        runDialog(dialog, requestIn(folder), QString::fromUtf8(row.type), row.answer, seen);

    EXPECT_EQ(seen.title, "Save ...");
    // Fatal, since the next check indexes the list.
    ASSERT_EQ(seen.filters.size(), 2);
    EXPECT_EQ(seen.filters[0].toStdString(), "Текстовые файлы (*.txt)");
    EXPECT_EQ(seen.selectedFilter, "Текстовые файлы (*.txt)");
    EXPECT_EQ(seen.proposedInField, proposedName.toStdString());
    if (row.askedAbout == nullptr) {
        EXPECT_EQ(seen.question, std::nullopt);
    } else {
        EXPECT_EQ(seen.question, replaceQuestion(QString::fromUtf8(row.askedAbout)).toStdString());
    }
    if (row.saved == nullptr) {
        EXPECT_EQ(choice, std::nullopt);
        // An empty choice alone would also come from a dialog that closed on No, so the flag is
        // needed to tell the two apart.
        EXPECT_TRUE(seen.stillOpenAfterAnswer) << "No to the question closed the dialog";
    } else {
        ASSERT_NE(choice, std::nullopt);
        EXPECT_EQ(choice->path, folder.filePath(QString::fromUtf8(row.saved)).toStdString());
    }
}

// The second row puts "Ваня.txt" in the folder: were the quoted word taken as the name, a question
// about it would come, so none may. The last row types "r.log" beside an existing "r.txt": the
// suffix isn't added to a name that has one, so nothing is replaced and nothing asked.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveDialogName,
    ::testing::Values(
        NameCase{"ProposedNameWithQuotes", "", nullptr, Answer::Yes,
                 "Иван \"Ваня\" Петров.txt", nullptr},
        NameCase{"QuotedWordIsNotTheFile", "", "Ваня.txt", Answer::Yes,
                 "Иван \"Ваня\" Петров.txt", nullptr},
        NameCase{"QuotedNameGetsTheExtension", "Оля \"О\" К", nullptr, Answer::Yes,
                 "Оля \"О\" К.txt", nullptr},
        NameCase{"QuotedNameReplacedAfterYes", "", "Иван \"Ваня\" Петров.txt", Answer::Yes,
                 "Иван \"Ваня\" Петров.txt", "Иван \"Ваня\" Петров.txt"},
        NameCase{"QuotedNameNoStaysInTheDialog", "", "Иван \"Ваня\" Петров.txt", Answer::No,
                 nullptr, "Иван \"Ваня\" Петров.txt"},
        NameCase{"ExtensionAddedThenAsked", "r", "r.txt", Answer::Yes, "r.txt", "r.txt"},
        NameCase{"ExtensionAddedNoStaysInTheDialog", "r", "r.txt", Answer::No, nullptr, "r.txt"},
        NameCase{"OtherExtensionKept", "r.log", "r.txt", Answer::Yes, "r.log", nullptr}),
    RowName());

// The question asked for a quoted name is the program's own; in Russian it
// must read as Qt's dialog's own question does.
TEST(SaveDialogQuestion, ReadsAsQtsOwnInTheUsersLanguage)
{
    ASSERT_TRUE(platform::qt::loadQtTranslations(QLocale(QLocale::Russian, QLocale::Russia)));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    createFile(folder, "r.txt");
    createFile(folder, "Иван \"Ваня\" Петров.txt");

    platform::qt::SaveFileDialog dialog;
    Session qtsOwn;
    Session ours;
    // Both runs answer No, so each leaves the dialog cancelled and the files in place. The first
    // name has no quotes; the empty text in the second keeps the quoted proposal.
    runDialog(dialog, requestIn(folder), QStringLiteral("r"), Answer::No, qtsOwn);
    runDialog(dialog, requestIn(folder), QString(), Answer::No, ours);
    // Removed before the assertions, so that a failed one can't leave Russian texts to later
    // tests, and so that replaceQuestion below gives the English wording.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QApplication::removeTranslator(translator);
        delete translator;
    }

    ASSERT_TRUE(qtsOwn.question && ours.question);
    // Without this, two English questions would match each other and the comparison below would
    // prove nothing.
    EXPECT_NE(*qtsOwn.question, replaceQuestion(QStringLiteral("r.txt")).toStdString())
        << "Qt's question is not translated";
    QString oursAsQts = QString::fromStdString(*ours.question);
    // Swaps the quoted name for "r.txt", so that the two questions can be compared whole, wording
    // and punctuation alike.
    oursAsQts.replace(proposedName, QStringLiteral("r.txt"));
    EXPECT_EQ(oursAsQts.toStdString(), *qtsOwn.question);
}

// The view the user chose and the folders visited last for the run, though
// nothing is written to the user's settings.
TEST(SaveDialogState, IsKeptFromOneUseToTheNext)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    platform::qt::SaveFileDialog dialog;

    QFileDialog::ViewMode chosen = QFileDialog::Detail;
    QTimer::singleShot(0, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fileDialog, nullptr);
        // Presses the button of the mode not in use, so that the view differs from the one the
        // dialog opened with.
        const char* other = fileDialog->viewMode() == QFileDialog::Detail ? "listModeButton"
                                                                         : "detailModeButton";
        fileDialog->findChild<QAbstractButton*>(QLatin1String(other))->click();
        chosen = fileDialog->viewMode();
        QTest::keyClick(fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
    });
    // The proposed name is accepted in an empty folder, so no question comes and no answering
    // timer is needed.
    ASSERT_NE(dialog.show(requestIn(first)), std::nullopt);

    QFileDialog::ViewMode shown = QFileDialog::Detail;
    QStringList history;
    QTimer::singleShot(0, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fileDialog, nullptr);
        shown = fileDialog->viewMode();
        history = fileDialog->history();
        fileDialog->reject();
    });
    // The second request names another folder, so the first one can be in the history only if it
    // was kept from the earlier use.
    EXPECT_EQ(dialog.show(requestIn(second)), std::nullopt);
    EXPECT_EQ(shown, chosen);
    EXPECT_TRUE(history.contains(first.path())) << history.join(", ").toStdString();
}

} // namespace
