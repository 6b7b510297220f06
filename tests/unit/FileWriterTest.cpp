// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file completely or not at all, and the errors it reports.
#include "platform/Error.h"
#include "platform/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::writeFileSafely;

class FileWriter : public ::testing::Test {
protected:
    void TearDown() override { platform::failWritesAfter(-1); }

    std::string path(const QString& name) const { return dir.filePath(name).toStdString(); }

    static std::string contents(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        return file.readAll().toStdString();
    }

    static void put(const std::string& path, const std::string& bytes)
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static std::string errorOf(const std::string& path, const std::string& bytes)
    {
        try {
            writeFileSafely(path, bytes);
        } catch (const platform::Error& error) {
            return error.what();
        }
        return "no error";
    }

    QTemporaryDir dir;
};

TEST_F(FileWriter, CreatesANewFile)
{
    writeFileSafely(path("new.txt"), "abc\r\n");
    EXPECT_EQ(contents(path("new.txt")), "abc\r\n");
    EXPECT_EQ(entries(), QStringList{"new.txt"});
}

TEST_F(FileWriter, ReplacesAnExistingFileWhole)
{
    put(path("old.txt"), "a much longer earlier report");
    writeFileSafely(path("old.txt"), "short");
    EXPECT_EQ(contents(path("old.txt")), "short");
}

TEST_F(FileWriter, MissingFolderCannotBeCreated)
{
    const std::string target = path("no-such-folder/report.txt");
    EXPECT_EQ(errorOf(target, "x"), "Cannot create file " + target);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(FileWriter, DirectoryCannotBeCreated)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.txt"));
    EXPECT_EQ(errorOf(path("folder.txt"), "x"), "Cannot create file " + path("folder.txt"));
}

TEST_F(FileWriter, PathThroughAFileCannotBeCreated)
{
    put(path("plain"), "x");
    EXPECT_EQ(errorOf(path("plain/report.txt"), "x"), "Cannot create file " + path("plain/report.txt"));
}

// Also as root, whom the kernel would let write.
TEST_F(FileWriter, ReadOnlyFileIsRefusedAndLeftAsItWas)
{
    put(path("kept.txt"), "earlier");
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("kept.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_EQ(errorOf(path("kept.txt"), "new"), "Cannot create file " + path("kept.txt"));
    EXPECT_EQ(contents(path("kept.txt")), "earlier");
    EXPECT_EQ(entries(), QStringList{"kept.txt"});
}

TEST_F(FileWriter, FailedWriteLeavesTheEarlierFileAndNoTemporaryFile)
{
    put(path("kept.txt"), "earlier report");
    platform::failWritesAfter(3);
    EXPECT_EQ(errorOf(path("kept.txt"), "a longer new report"), "Stream write error");
    EXPECT_EQ(contents(path("kept.txt")), "earlier report");
    EXPECT_EQ(entries(), QStringList{"kept.txt"});
}

TEST_F(FileWriter, FailedWriteOfANewFileLeavesNothing)
{
    platform::failWritesAfter(0);
    EXPECT_EQ(errorOf(path("new.txt"), "report"), "Stream write error");
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(FileWriter, RelativePathIsReportedInFull)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const std::string error = errorOf("missing/r.txt", "x");
    QDir::setCurrent(previous);
    EXPECT_EQ(error, "Cannot create file " + path("missing/r.txt"));
}

} // namespace
