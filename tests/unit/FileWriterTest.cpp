// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file completely or not at all, and the targets it refuses.
// What only POSIX systems have (permission bits and the umask, symbolic
// links, names limited in bytes) is tested where they run; the rest on
// Windows too.
#include "FailingWrites.h"
#include "RowName.h"
#include "TemporaryFolder.h"

#include "FileWriter.h"
#include "Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using platform::WriteStep;
using platform::writeFileSafely;

std::string errorOf(const std::string& path, const std::string& bytes,
                    platform::WriteFaults* faults = nullptr)
{
    try {
        writeFileSafely(path, bytes, faults);
    } catch (const platform::Error& error) {
        return error.what();
    }
    return "no error";
}

class FileWriter : public ::testing::Test {
protected:
    std::vector<std::string> entries() const
    {
        platform::disk::finishBackgroundRemovals(); // what the saves leave once all done
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TemporaryFolder dir;
};

TEST_F(FileWriter, CreatesANewFile)
{
    writeFileSafely(dir / "new.txt", "abc\r\n");
    EXPECT_EQ(contents(dir / "new.txt"), "abc\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"new.txt"});
}

TEST_F(FileWriter, WritesMoreThanOnePartWhole)
{
    std::string bytes;
    for (int i = 0; bytes.size() < 3 * platform::writeChunk + 17; ++i)
        bytes += std::to_string(i) + ' ';
    writeFileSafely(dir / "big.txt", bytes);
    EXPECT_EQ(contents(dir / "big.txt"), bytes);
}

TEST_F(FileWriter, AnotherHardLinkKeepsTheEarlierBytes)
{
    ASSERT_TRUE(put(dir / "report.txt", "earlier"));
    fs::create_hard_link(dir.path() / "report.txt", dir.path() / "other.txt");
    writeFileSafely(dir / "report.txt", "new");
    EXPECT_EQ(contents(dir / "report.txt"), "new");
    EXPECT_EQ(contents(dir / "other.txt"), "earlier");
}

TEST_F(FileWriter, ReplacesAnExistingFileWhole)
{
    ASSERT_TRUE(put(dir / "old.txt", "a much longer earlier report"));
    writeFileSafely(dir / "old.txt", "short");
    EXPECT_EQ(contents(dir / "old.txt"), "short");
    EXPECT_EQ(entries(), std::vector<std::string>{"old.txt"});
}

#ifndef _WIN32
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// As any program's new file: everything the umask lets through, not the
// owner-only mode of a temporary file.
TEST_F(FileWriter, ANewFileGetsTheModeTheUmaskAllows)
{
    const mode_t previous = umask(027);
    writeFileSafely(dir / "new.txt", "abc");
    umask(previous);
    EXPECT_EQ(modeOf(dir / "new.txt"), 0640U);
}

TEST_F(FileWriter, ReplacingKeepsTheEarlierFilesMode)
{
    ASSERT_TRUE(put(dir / "old.txt", "earlier"));
    ASSERT_EQ(chmod((dir / "old.txt").c_str(), 0640), 0);
    writeFileSafely(dir / "old.txt", "new");
    EXPECT_EQ(modeOf(dir / "old.txt"), 0640U);
}

// The set-user-ID bit would hand the new file the rights of whoever runs it.
TEST_F(FileWriter, ReplacingTakesThePermissionBitsOnly)
{
    ASSERT_TRUE(put(dir / "old.txt", "earlier"));
    ASSERT_EQ(chmod((dir / "old.txt").c_str(), 04755), 0);
    writeFileSafely(dir / "old.txt", "new");
    EXPECT_EQ(modeOf(dir / "old.txt"), 0755U);
}

TEST_F(FileWriter, ASymbolicLinkStaysAndTheFileBehindItIsReplaced)
{
    ASSERT_TRUE(fs::create_directory(dir.path() / "real"));
    ASSERT_TRUE(put(dir / "real/report.txt", "earlier"));
    fs::create_symlink("real/report.txt", dir.path() / "link.txt");
    writeFileSafely(dir / "link.txt", "new");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path() / "link.txt")));
    EXPECT_EQ(contents(dir / "real/report.txt"), "new");
    EXPECT_EQ(entries(), (std::vector<std::string>{"link.txt", "real"}));
}
#endif

// What the file system lacks, as some do: VirtualBox shared folders sync
// no folder (EINVAL) and make no hard links, FAT and exFAT make no links.
struct FileSystemCase {
    const char* name;
    std::vector<platform::Lack> lacks;
};

void PrintTo(const FileSystemCase& row, std::ostream* out) { *out << row.name; }

std::vector<FileSystemCase> fileSystems()
{
    std::vector<FileSystemCase> rows{
        {"Local", {}},
        {"NoFolderSync", {platform::Lack::FolderSync}},
    };
#ifndef _WIN32
    // Windows keeps no copy of the earlier file: nothing fails there after
    // the rename, which only the test's SyncFolder fault would make fail.
    rows.push_back({"NoHardLinks", {platform::Lack::HardLinks}});
    rows.push_back({"NoHardLinksNoFolderSync", {platform::Lack::HardLinks, platform::Lack::FolderSync}});
#endif
    return rows;
}

// A failure at any step leaves the earlier file and nothing else, also at
// the last one, after the rename, where the earlier file is put back.
struct StepCase {
    const char* name;
    WriteStep step;
    int nth;
    bool cannotCreate; // else a write error
};

void PrintTo(const StepCase& row, std::ostream* out) { *out << row.name; }

// The file system's lacks, and a failure at one step where a step is given.
class FaultsOn final : public platform::WriteFaults {
public:
    FaultsOn(const FileSystemCase& fileSystem, std::optional<StepCase> step)
        : lacks_(fileSystem.lacks)
    {
        if (step)
            failing_.emplace(step->step, step->nth);
    }
    bool fails(WriteStep step, std::int64_t bytes) override
    {
        return failing_ && failing_->fails(step, bytes);
    }
    bool lacks(platform::Lack what) override
    {
        return std::find(lacks_.begin(), lacks_.end(), what) != lacks_.end();
    }

private:
    std::vector<platform::Lack> lacks_;
    std::optional<FailAt> failing_;
};

class OnFileSystem : public FileWriter, public ::testing::WithParamInterface<FileSystemCase> {};

TEST_P(OnFileSystem, SavesANewFileAndReplacesIt)
{
    FaultsOn first(GetParam(), std::nullopt);
    writeFileSafely(dir / "report.txt", "first\r\n", &first);
    EXPECT_EQ(contents(dir / "report.txt"), "first\r\n");
    FaultsOn second(GetParam(), std::nullopt);
    writeFileSafely(dir / "report.txt", "second, longer\r\n", &second);
    EXPECT_EQ(contents(dir / "report.txt"), "second, longer\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"report.txt"});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, OnFileSystem, ::testing::ValuesIn(fileSystems()), RowName());

std::string errorFor(const StepCase& row, const std::string& path)
{
    return row.cannotCreate ? "Cannot create file " + path : "Stream write error";
}

class FailedStep : public FileWriter,
                   public ::testing::WithParamInterface<std::tuple<FileSystemCase, StepCase>> {
protected:
    const StepCase& step() const { return std::get<1>(GetParam()); }
    FaultsOn faults{std::get<0>(GetParam()), std::get<1>(GetParam())};
};

TEST_P(FailedStep, LeavesTheEarlierFileAsItWas)
{
    const std::string earlier = "an earlier report\r\n";
    ASSERT_TRUE(put(dir / "report.txt", earlier));
    fs::create_hard_link(dir.path() / "report.txt", dir.path() / "other.txt");
    const auto before = snapshotOf(dir.path());
    const std::string bytes(2 * platform::writeChunk + 5, 'x');
    EXPECT_EQ(errorOf(dir / "report.txt", bytes, &faults), errorFor(step(), dir / "report.txt"));
    EXPECT_EQ(snapshotOf(dir.path()), before);
}

TEST_P(FailedStep, LeavesNoFileWhereThereWasNone)
{
    const std::string bytes(2 * platform::writeChunk + 5, 'x');
    EXPECT_EQ(errorOf(dir / "report.txt", bytes, &faults), errorFor(step(), dir / "report.txt"));
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailedStep,
    ::testing::Combine(
        ::testing::ValuesIn(fileSystems()),
        ::testing::Values(
            StepCase{"CreateTemporary", WriteStep::CreateTemporary, 1, true},
            StepCase{"FirstWrite", WriteStep::Write, 1, false},
            StepCase{"LastWrite", WriteStep::Write, 3, false},
            StepCase{"Flush", WriteStep::Flush, 1, false},
            StepCase{"Sync", WriteStep::Sync, 1, false},
            StepCase{"Rename", WriteStep::Rename, 1, true},
            StepCase{"SyncFolder", WriteStep::SyncFolder, 1, false})),
    RowName());

#ifndef _WIN32
// The copy that keeps the earlier file where no link can be made is put
// back with the earlier file's permission bits.
TEST_F(FileWriter, APutBackCopyHasTheEarlierMode)
{
    ASSERT_TRUE(put(dir / "report.txt", "earlier"));
    ASSERT_EQ(chmod((dir / "report.txt").c_str(), 0640), 0);
    FaultsOn faults({"NoHardLinks", {platform::Lack::HardLinks}},
                    StepCase{"SyncFolder", WriteStep::SyncFolder, 1, false});
    EXPECT_EQ(errorOf(dir / "report.txt", "new", &faults), "Stream write error");
    EXPECT_EQ(contents(dir / "report.txt"), "earlier");
    EXPECT_EQ(modeOf(dir / "report.txt"), 0640U);
}
#endif

// Targets that can't be created or replaced: the full path in the message
// (also for a relative one), and nothing in the folder changed.
struct BadTargetCase {
    const char* name;
    // Prepares the folder (the current one during the test) and returns the
    // path to write, absolute or relative to it.
    std::function<std::string(const fs::path& folder)> prepare;
};

void PrintTo(const BadTargetCase& row, std::ostream* out) { *out << row.name; }

class BadTarget : public FileWriter, public ::testing::WithParamInterface<BadTargetCase> {
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        fs::current_path(dir.path());
    }
    void TearDown() override { fs::current_path(previous); }

    fs::path previous;
};

TEST_P(BadTarget, CannotBeCreatedAndNothingChanges)
{
    ASSERT_TRUE(put(dir / "earlier.txt", "an earlier report\r\n"));
    const std::string target = GetParam().prepare(dir.path());
    const auto before = snapshotOf(dir.path());
    const std::string full = (dir.path() / target).lexically_normal().string();
    EXPECT_EQ(errorOf(target, "new report"), "Cannot create file " + full);
    EXPECT_EQ(snapshotOf(dir.path()), before);
}

std::string folderOf(const fs::path& f) { return f.string(); }

// Read-only is a permission bit here and an attribute on Windows; both
// refuse the file, also to root or an administrator.
void makeReadOnly(const fs::path& file)
{
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
}

std::vector<BadTargetCase> badTargets()
{
    std::vector<BadTargetCase> rows{
        BadTargetCase{"MissingFolder", [](const fs::path& f) { return folderOf(f) + "/no-such-folder/report.txt"; }},
        BadTargetCase{"MissingFolderGivenRelative", [](const fs::path&) { return std::string("missing/r.txt"); }},
        BadTargetCase{"GivenWithDotDot", [](const fs::path&) { return std::string("missing/../missing/r.txt"); }},
        BadTargetCase{"Directory",
                      [](const fs::path& f) {
                          fs::create_directory(f / "folder.txt");
                          return folderOf(f) + "/folder.txt";
                      }},
        BadTargetCase{"PathThroughAFile",
                      [](const fs::path& f) {
                          put(f / "plain", "kept");
                          return folderOf(f) + "/plain/report.txt";
                      }},
        // Also as root, whom the kernel would let write.
        BadTargetCase{"FileWithoutWritePermission",
                      [](const fs::path& f) {
                          makeReadOnly(f / "earlier.txt");
                          return folderOf(f) + "/earlier.txt";
                      }},
        BadTargetCase{"NameTooLong", [](const fs::path& f) { return folderOf(f) + "/" + std::string(252, 'n') + ".txt"; }},
    };
#ifndef _WIN32
    const BadTargetCase posixOnly[]{
        BadTargetCase{"LinkToAFileWithoutWritePermission",
                      [](const fs::path& f) {
                          chmod((f / "earlier.txt").c_str(), 0400);
                          fs::create_symlink("earlier.txt", f / "link.txt");
                          return folderOf(f) + "/link.txt";
                      }},
        BadTargetCase{"LinkToADirectory",
                      [](const fs::path& f) {
                          fs::create_directory(f / "sub");
                          fs::create_symlink("sub", f / "link.txt");
                          return folderOf(f) + "/link.txt";
                      }},
        BadTargetCase{"LoopOfLinks",
                      [](const fs::path& f) {
                          fs::create_symlink("b.txt", f / "a.txt");
                          fs::create_symlink("a.txt", f / "b.txt");
                          return folderOf(f) + "/a.txt";
                      }},
        // 256 bytes, though 130 characters: too long where names are
        // limited in bytes, as Linux's file systems limit them.
        BadTargetCase{"CyrillicNameTooLong",
                      [](const fs::path& f) {
                          std::string name;
                          for (int i = 0; i < 126; ++i)
                              name += "ж";
                          return folderOf(f) + "/" + name + ".txt";
                      }},
    };
    rows.insert(rows.end(), std::begin(posixOnly), std::end(posixOnly));
#endif
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Targets, BadTarget, ::testing::ValuesIn(badTargets()), RowName());

} // namespace
