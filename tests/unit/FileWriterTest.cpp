// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file completely or not at all, and the targets it refuses.
#include "FolderSnapshot.h"
#include "RowName.h"

#include "platform/Error.h"
#include "platform/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#if defined(Q_OS_UNIX)
#  include <sys/stat.h>
#endif

namespace {

using platform::writeFileSafely;

std::string contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

void put(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

std::string errorOf(const std::string& path, const std::string& bytes)
{
    try {
        writeFileSafely(path, bytes);
    } catch (const platform::Error& error) {
        return error.what();
    }
    return "no error";
}

class FileWriter : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
};

TEST_F(FileWriter, CreatesANewFile)
{
    writeFileSafely(path("new.txt").toStdString(), "abc\r\n");
    EXPECT_EQ(contents(path("new.txt")), "abc\r\n");
    EXPECT_EQ(entries(), QStringList{"new.txt"});
}

#if defined(Q_OS_UNIX)
// As any program's new file: everything the umask lets through, not the
// owner-only mode of a temporary file.
TEST_F(FileWriter, ANewFileGetsTheModeTheUmaskAllows)
{
    const mode_t previous = umask(027);
    writeFileSafely(path("new.txt").toStdString(), "abc");
    umask(previous);
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(path("new.txt")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
}
#endif

TEST_F(FileWriter, ReplacesAnExistingFileWholeAndKeepsItsMode)
{
    put(path("old.txt"), "a much longer earlier report");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path("old.txt"), mode));
    writeFileSafely(path("old.txt").toStdString(), "short");
    EXPECT_EQ(contents(path("old.txt")), "short");
    // The owner's, group's and others' bits; not those Qt works out for us.
    EXPECT_EQ(QFile::permissions(path("old.txt")) & QFileDevice::Permissions(0x7077), mode);
    EXPECT_EQ(entries(), QStringList{"old.txt"});
}

TEST_F(FileWriter, WritesMoreThanOnePartWhole)
{
    std::string bytes;
    for (int i = 0; bytes.size() < 3 * platform::writeChunk + 17; ++i)
        bytes += std::to_string(i) + ' ';
    writeFileSafely(path("big.txt").toStdString(), bytes);
    EXPECT_EQ(contents(path("big.txt")), bytes);
}

// Targets that can't be created or replaced: the full path in the message
// (also for a relative one), and nothing in the folder changed.
struct BadTargetCase {
    const char* name;
    // Prepares the folder (the current one during the test) and returns the
    // path to write, absolute or relative to it.
    std::function<QString(const QString& folder)> prepare;
};

void PrintTo(const BadTargetCase& row, std::ostream* out) { *out << row.name; }

class BadTarget : public FileWriter, public ::testing::WithParamInterface<BadTargetCase> {
protected:
    void SetUp() override
    {
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    void TearDown() override { QDir::setCurrent(previous); }

    QString previous;
};

TEST_P(BadTarget, CannotBeCreatedAndNothingChanges)
{
    put(path("earlier.txt"), "an earlier report\r\n");
    const QString target = GetParam().prepare(dir.path());
    const auto before = snapshotOf(dir.path());
    const QString full = QFileInfo(QDir(dir.path()), target).absoluteFilePath();
    EXPECT_EQ(errorOf(target.toStdString(), "new report"), "Cannot create file " + full.toStdString());
    EXPECT_EQ(snapshotOf(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, BadTarget,
    ::testing::Values(
        BadTargetCase{"MissingFolder", [](const QString& f) { return f + "/no-such-folder/report.txt"; }},
        BadTargetCase{"MissingFolderGivenRelative", [](const QString&) { return QStringLiteral("missing/r.txt"); }},
        BadTargetCase{"Directory",
                      [](const QString& f) {
                          QDir(f).mkdir("folder.txt");
                          return f + "/folder.txt";
                      }},
        BadTargetCase{"PathThroughAFile",
                      [](const QString& f) {
                          put(f + "/plain", "kept");
                          return f + "/plain/report.txt";
                      }},
        // Also as root, whom the kernel would let write.
        BadTargetCase{"FileWithoutWritePermission",
                      [](const QString& f) {
                          QFile::setPermissions(f + "/earlier.txt", QFileDevice::ReadOwner | QFileDevice::ReadGroup);
                          return f + "/earlier.txt";
                      }},
        BadTargetCase{"LinkToAFileWithoutWritePermission",
                      [](const QString& f) {
                          QFile::setPermissions(f + "/earlier.txt", QFileDevice::ReadOwner);
                          QFile::link("earlier.txt", f + "/link.txt");
                          return f + "/link.txt";
                      }},
        BadTargetCase{"LinkToADirectory",
                      [](const QString& f) {
                          QDir(f).mkdir("sub");
                          QFile::link("sub", f + "/link.txt");
                          return f + "/link.txt";
                      }},
        BadTargetCase{"LoopOfLinks",
                      [](const QString& f) {
                          QFile::link("b.txt", f + "/a.txt");
                          QFile::link("a.txt", f + "/b.txt");
                          return f + "/a.txt";
                      }},
        BadTargetCase{"NameTooLong", [](const QString& f) { return f + "/" + QString(252, 'n') + ".txt"; }},
        BadTargetCase{"CyrillicNameTooLong",
                      [](const QString& f) { return f + "/" + QString(126, QChar(0x0436)) + ".txt"; }}),
    RowName());

} // namespace
