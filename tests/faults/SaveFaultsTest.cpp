// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the report when the filesystem gets in the way, made for real: a
// full disk, a folder that goes away, names at the length limit, symbolic
// and hard links, sticky folders and reports of other users.
#include "BackgroundRemoval.h"
#include "FolderSnapshot.h"
#include "FormFixture.h"
#include "QtHandles.h"
#include "RowName.h"

#include "Windows1251.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>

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
    platform::disk::finishBackgroundRemovals(); // what the saves leave once all done
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

void chownTo(const QString& path, uid_t user)
{
    ASSERT_EQ(lchown(QFile::encodeName(path).constData(), user, user), 0) << path.toStdString();
}

void chmodTo(const QString& path, mode_t mode)
{
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// A small filesystem of its own, mounted for the test and gone after it.
class SmallDisk {
public:
    explicit SmallDisk(const QString& path)
        : path_(path)
    {
        EXPECT_TRUE(QDir().mkpath(path));
        mounted_ = mount("tastorun-test", QFile::encodeName(path).constData(), "tmpfs", 0, "size=64k") == 0;
        error_ = errno;
    }
    ~SmallDisk()
    {
        if (mounted_)
            umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const char* error() const { return std::strerror(error_); }

    // Fills what is left of it.
    void fill() const
    {
        QFile filler(path_ + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

private:
    QString path_;
    bool mounted_ = false;
    int error_ = 0;
};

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
        platform::test::click(form->Button1);
        static_cast<QPlainTextEdit*>(platform::widgetOf(form->RichEdit1))->setPlainText(text);
        static_cast<QPlainTextEdit*>(platform::widgetOf(form->RichEdit1))->moveCursor(QTextCursor::End);
        type("!");
    }

    void saveAs(const QString& path, ScriptedDialogs::WhileOpen whileOpen = {})
    {
        dialogs->answerSave(path.toStdString(), std::move(whileOpen));
        platform::test::click(form->SaveAs1);
    }

    std::vector<std::string> cannotCreate(const QString& path) const
    {
        return {"Cannot create file " + path.toStdString() + "."};
    }

    QTemporaryDir folder;
};

// A report that fits in the write buffer (most do) fails only when the
// buffer is flushed; a large one fails at its first write.
struct FullDiskCase {
    const char* name;
    int characters;
};

void PrintTo(const FullDiskCase& row, std::ostream* out) { *out << row.name; }

class FullDisk : public SaveFaults, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDisk, LeavesTheEarlierReportByteForByteAndSaysSo)
{
    ASSERT_EQ(geteuid(), 0U) << "mounting a small filesystem needs root; this test can't run here";
    const QString disk = folder.filePath("disk");
    const SmallDisk small(disk);
    ASSERT_TRUE(small.mounted()) << "mounting a tmpfs was refused (" << small.error() << "); this test can't run here";

    const QString report = disk + "/report.txt";
    saveAs(report);
    const std::string earlier = readFile(report);
    ASSERT_GT(earlier.size(), 100U);
    small.fill();

    putText(QString(GetParam().characters, QLatin1Char('a')));
    saveAs(report);
    EXPECT_EQ(dialogs->errorTexts(), std::vector<std::string>{"Stream write error."});
    EXPECT_EQ(readFile(report), earlier);
    EXPECT_EQ(entriesOf(disk), (QStringList{"filler", "report.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Reports, FullDisk,
                         ::testing::Values(FullDiskCase{"SmallReport", 2'000}, FullDiskCase{"LargeReport", 200'000}),
                         RowName());

TEST_F(SaveFaults, AFolderThatDisappearsBeforeTheWriteIsReported)
{
    const QString sub = folder.filePath("sub");
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString target = sub + "/report.txt";
    saveAs(target, [&] { QDir(sub).removeRecursively(); });
    EXPECT_EQ(dialogs->errorTexts(), cannotCreate(target));
    EXPECT_FALSE(QFile::exists(sub));
}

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

// A device is written to, as a plain save would, and never replaced by a
// file: a report saved to a null device goes nowhere and the device stays.
TEST_F(SaveFaults, ADeviceIsWrittenToAndStaysADevice)
{
    ASSERT_EQ(geteuid(), 0U) << "making a device node needs root";
    // A filesystem of our own: /tmp may be mounted without devices.
    const QString disk = folder.filePath("disk");
    const SmallDisk small(disk);
    ASSERT_TRUE(small.mounted()) << "mounting a tmpfs was refused (" << small.error() << "); this test can't run here";
    const QString device = disk + "/null";
    ASSERT_EQ(mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
    saveAs(device);
    EXPECT_EQ(dialogs->errorTexts(), std::vector<std::string>{});
    EXPECT_TRUE(S_ISCHR(statOf(device).st_mode));
    EXPECT_EQ(entriesOf(disk), QStringList{"null"});
}

// A symbolic link to a report, on every path of the save: the report behind
// it is replaced and the link stays as it was.
struct LinkCase {
    const char* name;
    // Prepares the folder and returns the link to save to.
    std::function<QString(const QString& folder)> prepare;
    QString report; // the file behind the link, relative to the folder
};

void PrintTo(const LinkCase& row, std::ostream* out) { *out << row.name; }

class SymbolicLink : public SaveFaults, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SymbolicLink, ReplacesTheReportBehindItAndStays)
{
    const QString link = GetParam().prepare(folder.path());
    const QString report = folder.filePath(GetParam().report);
    auto expected = snapshotOf(folder.path());
    putText("new text");
    saveAs(link);
    ASSERT_EQ(dialogs->errorTexts(), std::vector<std::string>{});

    const std::string saved = readFile(report);
    EXPECT_EQ(saved.substr(0, saved.find('\r')), platform::toWindows1251(UserName + ":"));
    EXPECT_NE(saved.find("new text"), std::string::npos);
    expected[GetParam().report] = saved;
    EXPECT_EQ(snapshotOf(folder.path()), expected);
}

const QString atTheLimit = QString(251, 'r') + ".txt";

void earlierReport(const QString& path)
{
    writeFile(path, "an earlier report\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Links, SymbolicLink,
    ::testing::Values(
        LinkCase{"BesideTheReport",
                 [](const QString& f) {
                     earlierReport(f + "/report.txt");
                     QFile::link("report.txt", f + "/link.txt");
                     return f + "/link.txt";
                 },
                 "report.txt"},
        LinkCase{"ToAnotherFolder",
                 [](const QString& f) {
                     QDir(f).mkdir("other");
                     earlierReport(f + "/other/report.txt");
                     QFile::link(f + "/other/report.txt", f + "/link.txt");
                     return f + "/link.txt";
                 },
                 "other/report.txt"},
        LinkCase{"WithANameAtTheLimit",
                 [](const QString& f) {
                     earlierReport(f + "/report.txt");
                     QFile::link("report.txt", f + "/" + atTheLimit);
                     return f + "/" + atTheLimit;
                 },
                 "report.txt"},
        LinkCase{"ToANameAtTheLimit",
                 [](const QString& f) {
                     earlierReport(f + "/" + atTheLimit);
                     QFile::link(atTheLimit, f + "/link.txt");
                     return f + "/link.txt";
                 },
                 atTheLimit},
        LinkCase{"ChainOfLinks",
                 [](const QString& f) {
                     earlierReport(f + "/report.txt");
                     QFile::link("report.txt", f + "/b.txt");
                     QFile::link("b.txt", f + "/a.txt");
                     return f + "/a.txt";
                 },
                 "report.txt"},
        LinkCase{"ToAReportNotThereYet",
                 [](const QString& f) {
                     QFile::link("new.txt", f + "/link.txt");
                     return f + "/link.txt";
                 },
                 "new.txt"}),
    RowName());

// Saves as another user, on real folders: the unprivileged user 65534
// saves a one-line report with the program's own writer.
constexpr uid_t us = 65534;
constexpr uid_t someoneElse = 65533;

struct UnprivilegedCase {
    const char* name;
    // Prepares the folder (owned by root) and returns the path to save to.
    std::function<QString(const QString& folder)> prepare;
    QString report;      // the file that gets the new report, relative to the folder
    uid_t ownerAfter;    // whose it is then
};

void PrintTo(const UnprivilegedCase& row, std::ostream* out) { *out << row.name; }

class Unprivileged : public ::testing::TestWithParam<UnprivilegedCase> {};

TEST_P(Unprivileged, SavesTheReportAndKeepsEverythingElse)
{
    ASSERT_EQ(geteuid(), 0U) << "switching to an unprivileged user needs root";
    QTemporaryDir folder;
    const QString target = GetParam().prepare(folder.path());
    const QString report = folder.filePath(GetParam().report);
    const mode_t modeBefore = statOf(report).st_mode & 07777;
    auto expected = snapshotOf(folder.path());
    expected[GetParam().report] = "new\r\n";

    QProcess save;
    save.start(QStringLiteral("setpriv"), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                           QStringLiteral(TASTORUN_SAVE_HELPER), target});
    ASSERT_TRUE(save.waitForFinished(30000));
    EXPECT_EQ(save.readAllStandardOutput().trimmed().toStdString(), "saved");
    EXPECT_EQ(save.exitCode(), 0);
    EXPECT_EQ(snapshotOf(folder.path()), expected);
    EXPECT_EQ(statOf(report).st_uid, GetParam().ownerAfter);
    EXPECT_EQ(statOf(report).st_mode & 07777, modeBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, Unprivileged,
    ::testing::Values(
        // No file may be created in the folder, but the report is ours to
        // write: written in place, as a plain save would.
        UnprivilegedCase{"FolderWeCannotWrite",
                         [](const QString& f) {
                             chmodTo(f, 0755);
                             writeFile(f + "/report.txt", "earlier report, longer than the new one\r\n");
                             chownTo(f + "/report.txt", us);
                             return f + "/report.txt";
                         },
                         "report.txt", us},
        UnprivilegedCase{"FolderWeCannotWriteThroughALink",
                         [](const QString& f) {
                             chmodTo(f, 0777);
                             QDir(f).mkdir("locked");
                             chmodTo(f + "/locked", 0755);
                             writeFile(f + "/locked/report.txt", "earlier report\r\n");
                             chownTo(f + "/locked/report.txt", us);
                             QFile::link("locked/report.txt", f + "/link.txt");
                             return f + "/link.txt";
                         },
                         "locked/report.txt", us},
        // A sticky folder lets nobody but its owner replace another user's
        // file; one writable by us is written in place.
        UnprivilegedCase{"StickyFolderAnotherUsersReport",
                         [](const QString& f) {
                             chmodTo(f, 01777);
                             writeFile(f + "/report.txt", "earlier report of someone else\r\n");
                             chownTo(f + "/report.txt", someoneElse);
                             chmodTo(f + "/report.txt", 0666);
                             return f + "/report.txt";
                         },
                         "report.txt", someoneElse},
        UnprivilegedCase{"StickyFolderThroughALink",
                         [](const QString& f) {
                             chmodTo(f, 01777);
                             writeFile(f + "/report.txt", "earlier report of someone else\r\n");
                             chownTo(f + "/report.txt", someoneElse);
                             chmodTo(f + "/report.txt", 0646);
                             QFile::link("report.txt", f + "/link.txt");
                             return f + "/link.txt";
                         },
                         "report.txt", someoneElse},
        // Elsewhere a replace makes a new file: ours, with the earlier mode.
        UnprivilegedCase{"AnotherUsersReportReplaced",
                         [](const QString& f) {
                             chmodTo(f, 0777);
                             writeFile(f + "/report.txt", "earlier report of someone else\r\n");
                             chownTo(f + "/report.txt", someoneElse);
                             chmodTo(f + "/report.txt", 0646);
                             return f + "/report.txt";
                         },
                         "report.txt", us},
        // A second name of the earlier report keeps the earlier bytes.
        UnprivilegedCase{"HardLinkedReport",
                         [](const QString& f) {
                             chmodTo(f, 0777);
                             writeFile(f + "/report.txt", "earlier report\r\n");
                             chownTo(f + "/report.txt", us);
                             chmodTo(f + "/report.txt", 0640);
                             std::filesystem::create_hard_link(QFile::encodeName(f + "/report.txt").toStdString(),
                                                               QFile::encodeName(f + "/second.txt").toStdString());
                             return f + "/report.txt";
                         },
                         "report.txt", us}),
    RowName());

} // namespace
