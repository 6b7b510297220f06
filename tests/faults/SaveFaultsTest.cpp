// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the report when the filesystem gets in the way, made for real: a
// full disk, a folder that goes away, names at and past the length limit.
#include "FormFixture.h"
#include "RowName.h"

#include "platform/Windows1251.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

namespace {

std::string readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class SaveFaults : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        open();
    }

    // Puts text into the editor as a paste would, then one key so that
    // the count shows it.
    void putText(const QString& text)
    {
        form->Button1.click();
        static_cast<QPlainTextEdit*>(editor())->setPlainText(text);
        static_cast<QPlainTextEdit*>(editor())->moveCursor(QTextCursor::End);
        type("!");
    }

    void saveAs(const QString& path, ScriptedDialogs::WhileOpen whileOpen = {})
    {
        dialogs->answerSave(path.toStdString(), std::move(whileOpen));
        form->SaveAs1.click();
    }

    std::vector<std::string> cannotCreate(const QString& path) const
    {
        return {"Cannot create file " + path.toStdString() + "."};
    }

    QTemporaryDir folder;
};

TEST_F(SaveFaults, AFullDiskLeavesTheEarlierReportByteForByte)
{
    ASSERT_EQ(geteuid(), 0U) << "mounting a small filesystem needs root; this test can't run here";
    const QString disk = folder.filePath("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_EQ(mount("tastorun-test", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k"), 0)
        << "mounting a tmpfs was refused (" << std::strerror(errno) << "); this test can't run here";
    struct Unmount {
        QString path;
        ~Unmount() { umount2(QFile::encodeName(path).constData(), MNT_DETACH); }
    } unmount{disk};

    const QString report = disk + "/report.txt";
    saveAs(report);
    const std::string earlier = readFile(report);
    ASSERT_GT(earlier.size(), 100U);

    // Fill what is left of the disk.
    {
        QFile filler(disk + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

    putText(QString(200'000, QLatin1Char('a')));
    saveAs(report);
    EXPECT_EQ(dialogs->errorTexts(), std::vector<std::string>{"Stream write error."});
    EXPECT_EQ(readFile(report), earlier);
    EXPECT_EQ(entriesOf(disk), (QStringList{"filler", "report.txt"}));
}

TEST_F(SaveFaults, AFolderThatDisappearsBeforeTheWriteIsReported)
{
    const QString sub = folder.filePath("sub");
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString target = sub + "/report.txt";
    saveAs(target, [&] { QDir(sub).removeRecursively(); });
    EXPECT_EQ(dialogs->errorTexts(), cannotCreate(target));
    EXPECT_FALSE(QFile::exists(sub));
}

struct BadTargetCase {
    const char* name;
    std::function<QString(const QString& folder)> prepare; // returns the target
};

void PrintTo(const BadTargetCase& row, std::ostream* out) { *out << row.name; }

class BadTarget : public SaveFaults, public ::testing::WithParamInterface<BadTargetCase> {};

TEST_P(BadTarget, CannotBeCreatedAndNothingChanges)
{
    const QString target = GetParam().prepare(folder.path());
    const QStringList before = entriesOf(folder.path());
    saveAs(target);
    EXPECT_EQ(dialogs->errorTexts(), cannotCreate(target));
    EXPECT_EQ(entriesOf(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, BadTarget,
    ::testing::Values(
        BadTargetCase{"Directory",
                      [](const QString& f) {
                          QDir(f).mkdir("a.txt");
                          return f + "/a.txt";
                      }},
        BadTargetCase{"PathThroughAFile",
                      [](const QString& f) {
                          writeFile(f + "/plain", "kept");
                          return f + "/plain/report.txt";
                      }},
        BadTargetCase{"NameTooLong", [](const QString& f) { return f + "/" + QString(252, 'n') + ".txt"; }},
        BadTargetCase{"CyrillicNameTooLong",
                      [](const QString& f) { return f + "/" + QString(126, QChar(0x0436)) + ".txt"; }}),
    RowName());

struct LongNameCase {
    const char* name;
    QString fileName; // exactly 255 bytes on disk
};

void PrintTo(const LongNameCase& row, std::ostream* out) { *out << row.name; }

class NameAtTheLimit : public SaveFaults, public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(NameAtTheLimit, SavesAndReplacesLikeAnyOther)
{
    ASSERT_EQ(QFile::encodeName(GetParam().fileName).size(), 255);
    const QString target = folder.filePath(GetParam().fileName);
    saveAs(target);
    ASSERT_EQ(dialogs->errorTexts(), std::vector<std::string>{});
    const std::string first = readFile(target);
    EXPECT_EQ(first.substr(0, first.find('\r')), platform::toWindows1251(UserName + ":"));

    putText("second");
    saveAs(target);
    EXPECT_EQ(dialogs->errorTexts(), std::vector<std::string>{});
    EXPECT_NE(readFile(target), first);
    EXPECT_EQ(entriesOf(folder.path()), QStringList{GetParam().fileName});
}

INSTANTIATE_TEST_SUITE_P(Names, NameAtTheLimit,
                         ::testing::Values(LongNameCase{"Latin", QString(251, 'a') + ".txt"},
                                           LongNameCase{"Cyrillic", QString(125, QChar(0x0436)) + "a.txt"}),
                         RowName());

TEST_F(SaveFaults, AMegabyteReportHasOneBytePerCharacterAndCrLfBreaks)
{
    // "Жук😀" and a line break: five characters and a break in the editor,
    // "Жук?" and CR LF in the file.
    const QString line = QString::fromUtf8("Жук😀\n");
    const QByteArray lineBytes("\xC6\xF3\xEA?\r\n");
    const int lines = 1024 * 1024 / 6;
    QString text;
    QByteArray expectedText;
    for (int i = 0; i < lines; ++i) {
        text += line;
        expectedText += lineBytes;
    }
    putText(text);
    expectedText += '!';
    const QString target = folder.filePath("big.txt");
    saveAs(target);

    const std::string bytes = readFile(target);
    const std::string equals(25, '=');
    const std::string head = platform::toWindows1251("Иван Петров:\r\n") + equals + "\r\n";
    ASSERT_EQ(bytes.substr(0, head.size()), head);
    EXPECT_EQ(bytes.substr(head.size(), static_cast<std::size_t>(expectedText.size())),
              expectedText.toStdString());
    // The count shown is the text before the last key: six per line.
    EXPECT_EQ(form->Label1.caption(), std::to_string(lines * 6));
}

TEST_F(SaveFaults, ATextOfOnlyUnmappableCharactersBecomesQuestionMarks)
{
    putText(QString::fromUtf8("中文😀𝄞ä"));
    const QString target = folder.filePath("odd.txt");
    saveAs(target);
    const std::string bytes = readFile(target);
    const std::string equals(25, '=');
    EXPECT_NE(bytes.find(equals + "\r\n" + std::string(5, '?') + "!\r\n" + equals), std::string::npos);
    EXPECT_EQ(form->Label1.caption(), "5");
}

// Where a user may not create files but may write the report itself, the
// report is written in place, as a plain save would.
TEST(UnprivilegedSave, ReplacesAWritableReportInAFolderItCannotWrite)
{
    ASSERT_EQ(geteuid(), 0U) << "switching to an unprivileged user needs root";
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                         | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                                         | QFileDevice::ExeGroup));
    const QString report = folder.filePath("report.txt");
    writeFile(report, "earlier report, longer than the new one\r\n");
    ASSERT_EQ(chown(QFile::encodeName(report).constData(), 65534, 65534), 0);

    QProcess save;
    save.start(QStringLiteral("setpriv"),
               {"--reuid=65534", "--regid=65534", "--clear-groups", QStringLiteral(TASTORUN_SAVE_HELPER), report});
    ASSERT_TRUE(save.waitForFinished(30000));
    EXPECT_EQ(save.readAllStandardOutput().trimmed().toStdString(), "saved");
    EXPECT_EQ(save.exitCode(), 0);
    EXPECT_EQ(readFile(report), "new\r\n");
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"report.txt"});
}

} // namespace
