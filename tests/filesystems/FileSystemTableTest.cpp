// SPDX-License-Identifier: GPL-3.0-or-later
// The report's write path on real file systems, mounted by the test: each
// kind against a new report, a replaced one, a read-only one and a failure
// at each step, checked by the report's bytes, the earlier report and what
// is left in the folder; the names each kind refuses; and the shared
// folders of a server over sshfs.
#include "FailingWrites.h"
#include "MountedFileSystem.h"
#include "RowName.h"
#include "TemporaryFolder.h"

#include "FileWriter.h"
#include "Error.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using platform::WriteStep;

struct FileSystemRow {
    const char* name;
    FileSystemKind kind;
    bool keepsReadOnly;       // a report made read-only (chmod a-w) stays so
    bool refusesWindowsChars; // names with " : | ? *
    bool refusesDeviceNames;  // CON and the like
};

void PrintTo(const FileSystemRow& row, std::ostream* out) { *out << row.name; }

const std::vector<FileSystemRow> fileSystems{
    {"Ext4", FileSystemKind::Ext4, true, false, false},
    {"Ntfs", FileSystemKind::Ntfs, false, false, false},
    {"NtfsPermissions", FileSystemKind::NtfsPermissions, true, false, false},
    {"NtfsWindowsNames", FileSystemKind::NtfsWindowsNames, false, true, true},
    {"Fat32", FileSystemKind::Fat32, false, true, false},
    {"Exfat", FileSystemKind::Exfat, false, true, false},
    {"Sshfs", FileSystemKind::Sshfs, true, false, false},
    {"SshfsWithoutLinks", FileSystemKind::SshfsWithoutLinks, true, false, false},
};

// Every kind is mounted once for the whole program, the first time a test
// asks for it, and unmounted at its end.
class Mounts : public ::testing::Environment {
public:
    static Mounts& get()
    {
        static Mounts* instance = [] {
            auto* mounts = new Mounts;
            ::testing::AddGlobalTestEnvironment(mounts); // owned by GoogleTest
            return mounts;
        }();
        return *instance;
    }

    // The mounted kind, or nothing and why.
    const MountedFileSystem* of(FileSystemKind kind, std::string& reason)
    {
        auto found = mounted_.find(kind);
        if (found == mounted_.end()) {
            // Open to the server's user, whose sshd reads its files there.
            fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
            const fs::path scratch = scratch_.path() / std::to_string(static_cast<int>(kind));
            fs::create_directories(scratch);
            std::string why;
            auto mount = MountedFileSystem::mount(kind, scratch, why);
            found = mounted_.emplace(kind, Mounted{std::move(mount), why}).first;
        }
        reason = found->second.reason;
        return found->second.mount.get();
    }

    void TearDown() override { mounted_.clear(); }

private:
    struct Mounted {
        std::unique_ptr<MountedFileSystem> mount;
        std::string reason;
    };
    TemporaryFolder scratch_;
    std::map<FileSystemKind, Mounted> mounted_;
};

[[maybe_unused]] const bool environmentAdded = (Mounts::get(), true);

std::string errorOf(const fs::path& path, const std::string& bytes, platform::WriteFaults* faults)
{
    try {
        platform::writeFileSafely(path.string(), bytes, faults);
    } catch (const platform::Error& error) {
        return error.what();
    }
    return "no error";
}

const std::string earlierBytes = "an earlier report\r\n";
// Three writes' worth, so that a failure can come between them.
const std::string newBytes = std::string(2 * platform::writeChunk + 5, 'n') + "\r\n";

bool hasHiddenName(const FolderSnapshot& entries)
{
    for (const auto& entry : entries)
        if (entry.first.rfind(".fuse_hidden", 0) == 0)
            return true;
    return false;
}

// A folder of the test's own on the mounted file system.
class OnMounted {
protected:
    // Mounts the kind and makes the folder; where it can't, the test
    // fails with the reason, or is skipped where it does not run as root
    // outside CI (a developer's own run: mounting needs root).
    static bool unavailable() { return ::testing::Test::HasFailure() || ::testing::Test::IsSkipped(); }

    void prepare(const FileSystemRow& row)
    {
        if (geteuid() != 0) {
            if (std::getenv("CI") != nullptr)
                FAIL() << "mounting " << row.name << " needs root, which CI runs as";
            GTEST_SKIP() << "mounting a file system needs root: run these as root (as CI does)";
        }
        std::string reason;
        mounted = Mounts::get().of(row.kind, reason);
        ASSERT_NE(mounted, nullptr) << row.name << " can't be mounted here: " << reason;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/')
                c = '-';
        folder = mounted->root() / name;
        std::error_code error;
        fs::remove_all(folder, error);
        fs::create_directory(folder, error);
        ASSERT_FALSE(error) << "no folder can be made on " << row.name << ": " << error.message();
    }

    // The folder's entries and their bytes, as the file system has them;
    // a long report by its size, and the new one by name.
    FolderSnapshot snapshot() const
    {
        FolderSnapshot entries = snapshotOf(mounted->backing(folder));
        // The kernel tells a FUSE file system of a close after the close
        // has returned; a name removed meanwhile is kept hidden
        // (.fuse_hidden...) until the file system hears of it, a moment.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (hasHiddenName(entries) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            entries = snapshotOf(mounted->backing(folder));
        }
        for (auto& [name, bytes] : entries) {
            if (bytes == newBytes)
                bytes = "<the new report>";
            else if (bytes.size() > 100)
                bytes = "<" + std::to_string(bytes.size()) + " other bytes>";
        }
        return entries;
    }
    std::string read(const std::string& name) const { return contents(mounted->backing(folder / name)); }

    const MountedFileSystem* mounted = nullptr;
    fs::path folder;
};


struct StepRow {
    const char* name;
    WriteStep step;
    int nth;
    bool cannotCreate; // else a write error
};

// What a save finds: a new report or one to replace, read-only or not,
// and the step that fails, if any.
struct SaveRow {
    const char* name;
    bool earlier;
    bool readOnly;
    std::optional<StepRow> failing;
};

void PrintTo(const SaveRow& row, std::ostream* out) { *out << row.name; }

std::vector<SaveRow> saves()
{
    std::vector<SaveRow> rows{
        {"NewReport", false, false, std::nullopt},
        {"Replacing", true, false, std::nullopt},
        {"ReplacingReadOnly", true, true, std::nullopt},
    };
    static const StepRow steps[]{
        {"CreateTemporary", WriteStep::CreateTemporary, 1, true},
        {"FirstWrite", WriteStep::Write, 1, false},
        {"LastWrite", WriteStep::Write, 3, false},
        {"Flush", WriteStep::Flush, 1, false},
        {"Sync", WriteStep::Sync, 1, false},
        {"Rename", WriteStep::Rename, 1, true},
        {"SyncFolder", WriteStep::SyncFolder, 1, false},
    };
    // The names live as long as the program: GoogleTest keeps the rows.
    static std::vector<std::string> names;
    names.reserve(2 * std::size(steps));
    for (const StepRow& step : steps) {
        names.push_back(std::string("New") + step.name + "Fails");
        rows.push_back({names.back().c_str(), false, false, step});
        names.push_back(std::string("Replacing") + step.name + "Fails");
        rows.push_back({names.back().c_str(), true, false, step});
    }
    return rows;
}

class SaveOn : public OnMounted,
               public ::testing::TestWithParam<std::tuple<FileSystemRow, SaveRow>> {};

TEST_P(SaveOn, LeavesTheReportOrTheEarlierOneAndNothingElse)
{
    const auto& [fileSystem, save] = GetParam();
    prepare(fileSystem);
    if (unavailable())
        return;
    const fs::path report = folder / "report.txt";
    if (save.earlier) {
        ASSERT_TRUE(put(report, earlierBytes));
    }
    if (save.readOnly) {
        chmod(report.c_str(), 0444);
        struct stat info {};
        ASSERT_EQ(stat(report.c_str(), &info), 0);
        // What the kind is known to do with the mode.
        ASSERT_EQ((info.st_mode & 0222) == 0, fileSystem.keepsReadOnly) << std::oct << info.st_mode;
    }
    const FolderSnapshot before = snapshot();

    std::optional<FailAt> faults;
    if (save.failing)
        faults.emplace(save.failing->step, save.failing->nth);
    const std::string error = errorOf(report, newBytes, faults ? &*faults : nullptr);

    if (save.readOnly && fileSystem.keepsReadOnly) {
        EXPECT_EQ(error, "Cannot create file " + report.string());
        EXPECT_EQ(snapshot(), before);
    } else if (save.failing) {
        EXPECT_EQ(error, save.failing->cannotCreate ? "Cannot create file " + report.string()
                                                    : std::string("Stream write error"));
        EXPECT_EQ(snapshot(), before);
    } else {
        EXPECT_EQ(error, "no error");
        EXPECT_EQ(snapshot(), (FolderSnapshot{{"report.txt", "<the new report>"}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SaveOn,
                         ::testing::Combine(::testing::ValuesIn(fileSystems), ::testing::ValuesIn(saves())),
                         RowName());

// Names that some kinds refuse, at the rename: the error box's own text
// with the full path, and the folder as it was.
struct NameRow {
    const char* name;
    const char* fileName;
    bool deviceName; // else one with a character Windows keeps out of names
};

void PrintTo(const NameRow& row, std::ostream* out) { *out << row.name; }

class NameOn : public OnMounted,
               public ::testing::TestWithParam<std::tuple<FileSystemRow, NameRow>> {};

TEST_P(NameOn, IsSavedOrRefusedLeavingNothing)
{
    const auto& [fileSystem, name] = GetParam();
    prepare(fileSystem);
    if (unavailable())
        return;
    ASSERT_TRUE(put(folder / "earlier.txt", earlierBytes));
    const FolderSnapshot before = snapshot();
    const fs::path report = folder / name.fileName;
    const std::string error = errorOf(report, newBytes, nullptr);
    if (name.deviceName ? fileSystem.refusesDeviceNames : fileSystem.refusesWindowsChars) {
        EXPECT_EQ(error, "Cannot create file " + report.string());
        EXPECT_EQ(snapshot(), before);
    } else {
        EXPECT_EQ(error, "no error");
        FolderSnapshot expected = before;
        expected[name.fileName] = "<the new report>";
        EXPECT_EQ(snapshot(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, NameOn,
                         ::testing::Combine(::testing::ValuesIn(fileSystems),
                                            ::testing::Values(NameRow{"Question", "why?.txt", false},
                                                              NameRow{"Colon", "10:30.txt", false},
                                                              NameRow{"Quote", "\"name\".txt", false},
                                                              NameRow{"Pipe", "a|b.txt", false},
                                                              NameRow{"Con", "CON", true})),
                         RowName());

// A server's shared folders over sshfs, where the server's user is not the
// local one: what the server lets that user do decides, not our uid.
struct SharedFolderRow {
    const char* name;
    mode_t folderMode;  // of the folder on the server, which root owns
    uid_t reportOwner;  // on the server
    mode_t reportMode;
    bool replaced;      // a new file in the report's place, else written in place
};

void PrintTo(const SharedFolderRow& row, std::ostream* out) { *out << row.name; }

class SharedFolderOn : public OnMounted,
                       public ::testing::TestWithParam<std::tuple<FileSystemRow, SharedFolderRow>> {};

TEST_P(SharedFolderOn, SavesTheReportAndLeavesNothingBeside)
{
    const auto& [fileSystem, shared] = GetParam();
    prepare(fileSystem);
    if (unavailable())
        return;
    const fs::path server = mounted->backing(folder);
    ASSERT_TRUE(put(server / "report.txt", earlierBytes));
    ASSERT_EQ(chown((server / "report.txt").c_str(), shared.reportOwner, shared.reportOwner), 0);
    ASSERT_EQ(chmod((server / "report.txt").c_str(), shared.reportMode), 0);
    ASSERT_EQ(chown(server.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(server.c_str(), shared.folderMode), 0);

    EXPECT_EQ(errorOf(folder / "report.txt", newBytes, nullptr), "no error");
    EXPECT_EQ(snapshot(), (FolderSnapshot{{"report.txt", "<the new report>"}}));
    struct stat info {};
    ASSERT_EQ(stat((server / "report.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, shared.replaced ? MountedFileSystem::serverUser : shared.reportOwner);
    EXPECT_EQ(info.st_mode & 0777, shared.reportMode);
}

constexpr uid_t serverRoot = 0;
constexpr uid_t serverUser = MountedFileSystem::serverUser;

INSTANTIATE_TEST_SUITE_P(
    Shared, SharedFolderOn,
    ::testing::Combine(
        ::testing::Values(fileSystems[6], fileSystems[7]),
        ::testing::Values(
            // The report is root's there, as ours is here: the server
            // keeps it for root, so it is written in place, and nothing
            // is left that the server's user could not remove.
            SharedFolderRow{"StickyFolderReportOfAnotherServerUser", 01777, serverRoot, 0666, false},
            SharedFolderRow{"StickyFolderReportOfTheServerUser", 01777, serverUser, 0644, true},
            // sshfs has no access(): the folder refuses the new file when
            // asked, and the report, the server user's, is written in place.
            SharedFolderRow{"FolderTheServerUserCannotWrite", 0755, serverUser, 0644, false})),
    RowName());

} // namespace
