// SPDX-License-Identifier: GPL-3.0-or-later
// Save As: the result report's bytes, the save dialog's settings, and what
// a failed save leaves behind.
#include "FormFixture.h"

#include "platform/FileWriter.h"
#include "platform/Windows1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using platform::DialogResult;

std::string readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing " + path.toStdString() + ">";
    return file.readAll().toStdString();
}

std::string fixture(const char* name)
{
    return readFile(QStringLiteral(TASTORUN_FIXTURES_DIR "/") + QLatin1String(name));
}

class Report : public FormFixture {
protected:
    void TearDown() override
    {
        platform::failWritesAfter(-1);
        FormFixture::TearDown();
    }

    QString path(const char* name) const { return folder.filePath(QLatin1String(name)); }

    // Save As, answering the save dialog with a file in the folder.
    void saveAs(const QString& file, int filterIndex = 0)
    {
        dialogs->answerSave(file.toStdString(), {}, filterIndex);
        form->SaveAs1.click();
    }

    QStringList folderEntries() const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder;
};

TEST_F(Report, EmptyReportIs116Bytes)
{
    openWith("");
    saveAs(path("empty.txt"));
    EXPECT_EQ(readFile(path("empty.txt")), fixture("empty-report.txt"));
    EXPECT_EQ(readFile(path("empty.txt")).size(), 116U);
}

TEST_F(Report, TwoLineTextKeepsItsCrLfAndTheFiguresShown)
{
    open();
    form->Button1.click();
    tick(9);
    type("ab");
    key(Qt::Key_Return);
    type("cd");
    saveAs(path("two.txt"));
    EXPECT_EQ(readFile(path("two.txt")), fixture("two-line-report.txt"));
}

TEST_F(Report, CyrillicNameAndTextAreWindows1251)
{
    openWith("Пётр Ёлкин");
    form->Button1.click();
    tick(19);
    type("Жук");
    saveAs(path("cyr.txt"));
    EXPECT_EQ(readFile(path("cyr.txt")), fixture("cyrillic-name-report.txt"));
}

TEST_F(Report, CharactersOutsideWindows1251BecomeOneQuestionMarkEach)
{
    openWith("Zoë 😀");
    form->Button1.click();
    type("a中😀b");
    saveAs(path("odd.txt"));
    EXPECT_EQ(readFile(path("odd.txt")), fixture("outside-1251-report.txt"));
}

TEST_F(Report, SaveAsStopsTheClockAndLocksTheEditorEvenWhenCancelled)
{
    open();
    form->Button1.click();
    type("abc");
    dialogs->answerSave(std::nullopt);
    form->SaveAs1.click();
    EXPECT_EQ(Running, 0);
    EXPECT_TRUE(form->RichEdit1.isReadOnly());
    EXPECT_TRUE(form->Button2.isVisible());
    EXPECT_TRUE(folderEntries().isEmpty());
    tick(30);
    EXPECT_EQ(form->Label2.caption(), "0");
}

TEST_F(Report, TheDialogIsSetUpAsDefinedAndKeepsTheLastChoice)
{
    open();
    saveAs(path("first.txt"), 1);
    const platform::SaveRequest& first = dialogs->shown().back().save();
    EXPECT_EQ(first.title, "Save ...");
    EXPECT_EQ(first.fileName, "Иван Петров.txt");
    EXPECT_EQ(first.directory, ""); // "c:" does not exist here: the current folder
    EXPECT_EQ(first.defaultSuffix, "txt");
    EXPECT_TRUE(first.confirmOverwrite);
    ASSERT_EQ(first.filters.size(), 2U);
    EXPECT_EQ(first.filters[0].name, "Текстовые файлы");
    EXPECT_EQ(first.filters[0].patterns, std::vector<std::string>{"*.txt"});
    EXPECT_EQ(first.filters[1].name, "Все файлы");
    EXPECT_EQ(first.filters[1].patterns, std::vector<std::string>{"*"});
    EXPECT_EQ(first.filterIndex, 0);

    saveAs(path("second.txt"));
    const platform::SaveRequest& second = dialogs->shown().back().save();
    EXPECT_EQ(second.directory, folder.path().toStdString());
    EXPECT_EQ(second.fileName, "first.txt");
    EXPECT_EQ(second.filterIndex, 1);
    EXPECT_EQ(form->SaveDialog1.fileName(), path("second.txt").toStdString());
}

TEST_F(Report, ACancelledDialogChangesNoSetting)
{
    open();
    saveAs(path("kept.txt"), 1);
    dialogs->answerSave(std::nullopt);
    form->SaveAs1.click();
    EXPECT_EQ(form->SaveDialog1.fileName(), path("kept.txt").toStdString());
    EXPECT_EQ(form->SaveDialog1.filterIndex(), 1);
}

TEST_F(Report, SavingRightAfterTypingShowsTheCountBeforeTheLastKey)
{
    open();
    form->Button1.click();
    type("hello");
    saveAs(path("lag.txt"));
    EXPECT_NE(readFile(path("lag.txt")).find(platform::toWindows1251("Вы написали 4 байт за 0 сек.\r\n")),
              std::string::npos);
}

TEST_F(Report, AMissingFolderGivesCannotCreateFileWithTheFullPath)
{
    open();
    form->Button1.click();
    const QString target = path("missing/report.txt");
    saveAs(target);
    EXPECT_EQ(dialogs->errorTexts(), std::vector<std::string>{"Cannot create file " + target.toStdString() + "."});
    EXPECT_EQ(Running, 0);
    EXPECT_TRUE(form->RichEdit1.isReadOnly());
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(Report, AReadOnlyFileIsRefusedAndKeptByteForByte)
{
    open();
    const QString target = path("earlier.txt");
    {
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier report\r\n");
    }
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ReadOther));
    saveAs(target);
    EXPECT_EQ(dialogs->errorTexts(), std::vector<std::string>{"Cannot create file " + target.toStdString() + "."});
    EXPECT_EQ(readFile(target), "earlier report\r\n");
    EXPECT_EQ(folderEntries(), QStringList{"earlier.txt"});
}

TEST_F(Report, AWriteThatFailsPartwayLeavesTheEarlierReportAndNoTemporaryFile)
{
    open();
    saveAs(path("report.txt"));
    const std::string earlier = readFile(path("report.txt"));

    form->Button1.click();
    type("more text that makes the report longer");
    platform::failWritesAfter(20);
    saveAs(path("report.txt"));
    EXPECT_EQ(dialogs->errorTexts(), std::vector<std::string>{"Stream write error."});
    EXPECT_EQ(readFile(path("report.txt")), earlier);
    EXPECT_EQ(folderEntries(), QStringList{"report.txt"});

    // The same result can be saved again once the disk has room.
    platform::failWritesAfter(-1);
    saveAs(path("report.txt"));
    EXPECT_NE(readFile(path("report.txt")), earlier);
}

} // namespace
