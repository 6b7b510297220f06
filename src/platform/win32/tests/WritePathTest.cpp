// SPDX-License-Identifier: GPL-3.0-or-later
// The report's write path on Windows' own files (under Wine, the Linux
// files behind drive Z:): a new file replaces the old one whole or not at
// all, names are UTF-16 throughout and may be longer than MAX_PATH, and the
// refusals carry the messages the error box shows.
#include "BackgroundRemoval.h"
#include "DiskCalls.h"
#include "FileWriter.h"
#include "Utf16.h"
#include "WindowsCallFaults.h"

#include "Error.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using platform::writeFileSafely;
using platform::win32::toUtf16;
using platform::win32::toUtf8;

namespace fs = std::filesystem;

// The long form reaches paths longer than MAX_PATH for the test's own
// set-up and checks, whatever the code under test does.
std::wstring longForm(const std::wstring& path)
{
    return L"\\\\?\\" + path;
}

// Removes a folder and everything in it, read-only files too, however
// deep (the standard library's remove_all stops at MAX_PATH here).
void removeTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(longForm(folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring entry = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(entry);
            } else {
                SetFileAttributesW(longForm(entry).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(longForm(entry).c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(longForm(folder).c_str());
}

class WritePath : public testing::Test {
protected:
    void SetUp() override
    {
        std::wstring temp(MAX_PATH + 1, L'\0');
        temp.resize(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name(); // a row's name follows a "/"
        std::replace(name.begin(), name.end(), '/', '-');
        folder_ = temp + L"tastorun-write-" + toUtf16(name) + L"-"
                + std::to_wstring(GetCurrentProcessId());
        removeTree(folder_);
        ASSERT_TRUE(CreateDirectoryW(longForm(folder_).c_str(), nullptr));
    }

    void TearDown() override
    {
        removeTree(folder_);
    }

    std::wstring path(const std::wstring& name) const { return folder_ + L"\\" + name; }

    static std::string read(const std::wstring& file)
    {
        std::ifstream in(fs::path(longForm(file)), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void put(const std::wstring& file, const std::string& bytes)
    {
        std::ofstream out(fs::path(longForm(file)), std::ios::binary);
        out << bytes;
    }

    std::vector<std::wstring> names() const
    {
        platform::disk::finishBackgroundRemovals(); // what the saves leave once all done
        std::vector<std::wstring> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(longForm(folder_)))
            found.push_back(entry.path().filename().wstring());
        return found;
    }

    static std::string errorOf(const std::wstring& file, const std::string& bytes,
                               platform::WriteFaults* faults = nullptr)
    {
        try {
            writeFileSafely(toUtf8(file), bytes, faults);
        } catch (const platform::Error& error) {
            return error.what();
        }
        return "no error";
    }

    std::wstring folder_;
};

TEST_F(WritePath, ReplacesTheEarlierFileAndLeavesNothingBeside)
{
    const std::wstring report = path(L"report.txt");
    put(report, "the earlier, longer report\r\n");
    writeFileSafely(toUtf8(report), "new\r\n");
    EXPECT_EQ(read(report), "new\r\n");
    EXPECT_EQ(names(), std::vector<std::wstring>{L"report.txt"});
}

// Where the open file's attributes can't be changed (a network folder may
// refuse it), the report loses them by its name once it is in place.
TEST_F(WritePath, TheReportIsNotHiddenWhereTheOpenFileKeptItsMarks)
{
    const std::wstring report = path(L"report.txt");
    put(report, "earlier\r\n");
    platform::disk::failWindowsCall(platform::disk::WindowsCall::FinishTemporary, 1, ERROR_NOT_SUPPORTED);
    writeFileSafely(toUtf8(report), "new\r\n");
    platform::disk::clearWindowsCallFaults();
    const DWORD attributes = GetFileAttributesW(longForm(report).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u);
    EXPECT_EQ(read(report), "new\r\n");
    EXPECT_EQ(names(), std::vector<std::wstring>{L"report.txt"});
}

TEST_F(WritePath, WritesCyrillicNamesAsTheyAre)
{
    const std::wstring report = path(L"Иван Петров — отчёт.txt");
    writeFileSafely(toUtf8(report), "\xC8\xE2\xE0\xED:\r\n");
    EXPECT_EQ(read(report), "\xC8\xE2\xE0\xED:\r\n");
    EXPECT_EQ(names(), std::vector<std::wstring>{L"Иван Петров — отчёт.txt"});
}

TEST_F(WritePath, ReachesPathsLongerThanMaxPath)
{
    std::wstring deep = folder_;
    while (deep.size() <= MAX_PATH + 20) {
        deep += L"\\" + std::wstring(40, L'д');
        ASSERT_TRUE(CreateDirectoryW(longForm(deep).c_str(), nullptr));
    }
    const std::wstring report = deep + L"\\report.txt";
    ASSERT_GT(report.size(), static_cast<std::size_t>(MAX_PATH));
    writeFileSafely(toUtf8(report), "deep\r\n");
    EXPECT_EQ(read(report), "deep\r\n");
}

TEST_F(WritePath, RefusesAReadOnlyReportAndKeepsIt)
{
    const std::wstring report = path(L"read-only.txt");
    put(report, "kept\r\n");
    ASSERT_TRUE(SetFileAttributesW(report.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(errorOf(report, "new\r\n"), "Cannot create file " + toUtf8(report));
    EXPECT_EQ(read(report), "kept\r\n");
    EXPECT_EQ(names(), std::vector<std::wstring>{L"read-only.txt"});
}

// What a save is about to replace, told apart: a file or a folder from
// its attributes, a device (written to, never replaced) by opening it.
TEST_F(WritePath, ToldWhatKindOfEntryATargetIs)
{
    using platform::disk::Kind;
    put(path(L"report.txt"), "earlier\r\n");
    ASSERT_TRUE(CreateDirectoryW(longForm(path(L"folder.txt")).c_str(), nullptr));
    put(path(L"read-only.txt"), "kept\r\n");
    ASSERT_TRUE(SetFileAttributesW(path(L"read-only.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    const struct {
        std::wstring target;
        Kind kind;
    } rows[] = {
        {path(L"report.txt"), Kind::Regular},
        {path(L"read-only.txt"), Kind::Regular},
        {path(L"folder.txt"), Kind::Directory},
        {path(L"missing.txt"), Kind::Missing},
        {path(L"missing\\report.txt"), Kind::Missing},
        {L"\\\\.\\NUL", Kind::Other},
    };
    for (const auto& row : rows)
        EXPECT_EQ(platform::disk::kindOf(platform::disk::pathOf(toUtf8(row.target))), row.kind)
            << toUtf8(row.target);
}

TEST_F(WritePath, RefusesAMissingFolder)
{
    const std::wstring report = path(L"missing\\report.txt");
    EXPECT_EQ(errorOf(report, "new\r\n"), "Cannot create file " + toUtf8(report));
}

// Another program has the report open and lets others read it, but not
// write or delete it: the save fails and the earlier report stays whole.
TEST_F(WritePath, FailsOnAReportHeldOpenWithoutDeleteSharing)
{
    const std::wstring report = path(L"held.txt");
    put(report, "earlier\r\n");
    const HANDLE held = CreateFileW(report.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string error = errorOf(report, "new\r\n");
    CloseHandle(held);
    EXPECT_NE(error, "no error");
    EXPECT_EQ(read(report), "earlier\r\n");
    EXPECT_EQ(names(), std::vector<std::wstring>{L"held.txt"});
}

// Another program has the report open and lets others write it, but not
// delete it (as some viewers and virus scanners do): the new file may not
// take its place, and the save fails as a plain save would, keeping the
// earlier report and leaving nothing beside it.
TEST_F(WritePath, FailsOnAReportHeldOpenThatMayBeWrittenButNotDeleted)
{
    const std::wstring report = path(L"shared.txt");
    put(report, "the earlier, longer report\r\n");
    const HANDLE held = CreateFileW(report.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string error = errorOf(report, "new\r\n");
    CloseHandle(held);
    EXPECT_EQ(error, "Cannot create file " + toUtf8(report));
    EXPECT_EQ(read(report), "the earlier, longer report\r\n");
    EXPECT_EQ(names(), std::vector<std::wstring>{L"shared.txt"});
}

bool runsUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Looks at the folder just before the new file is synced, when it is
// still beside the report under its temporary name, and fails nothing.
// The attributes are read through a second name without a leading dot,
// since Wine shows every file whose name starts with one as hidden.
class TemporaryFileWatch final : public platform::WriteFaults {
public:
    explicit TemporaryFileWatch(std::wstring folder) : folder_(std::move(folder)) {}
    bool fails(platform::WriteStep step, std::int64_t) override
    {
        if (step != platform::WriteStep::Sync)
            return false;
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW(longForm(folder_ + L"\\.tastorun-*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return false;
        FindClose(search);
        const std::wstring temporary = longForm(folder_ + L"\\" + found.cFileName);
        const std::wstring plainName = longForm(folder_ + L"\\watched");
        if (CreateHardLinkW(plainName.c_str(), temporary.c_str(), nullptr)) {
            ++seen;
            attributes = GetFileAttributesW(plainName.c_str());
            DeleteFileW(plainName.c_str());
        }
        return false;
    }

    int seen = 0;
    DWORD attributes = 0;

private:
    std::wstring folder_;
};

// A dot hides nothing on Windows: a save killed halfway would leave its
// temporary file in sight. It is hidden while it is written, and the
// report it becomes is not.
TEST_F(WritePath, HidesTheTemporaryFileButNotTheReport)
{
    const std::wstring report = path(L"report.txt");
    put(report, "earlier\r\n");
    TemporaryFileWatch watch(folder_);
    writeFileSafely(toUtf8(report), "new\r\n", &watch);
    ASSERT_EQ(watch.seen, 1);
    EXPECT_NE(watch.attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    // Wine keeps only the hidden and system attributes of a file.
    if (!runsUnderWine()) {
        EXPECT_NE(watch.attributes & FILE_ATTRIBUTE_TEMPORARY, 0u);
    }
    const DWORD hiddenTemporary = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY;
    const DWORD attributes = GetFileAttributesW(longForm(report).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(attributes & hiddenTemporary, 0u);
    EXPECT_EQ(read(report), "new\r\n");
    EXPECT_EQ(names(), std::vector<std::wstring>{L"report.txt"});
}

// Each step of a save failing as the system would fail it, on Windows'
// calls: the error the box shows, and the earlier report as it was, with
// nothing left beside it (also when the new file had already taken its
// place and is put back).
struct FailingStep {
    const char* name;
    platform::WriteStep step;
    const char* message; // the start of the error
};

class FailAt final : public platform::WriteFaults {
public:
    explicit FailAt(platform::WriteStep step) : step_(step) {}
    bool fails(platform::WriteStep step, std::int64_t) override { return step == step_; }

private:
    platform::WriteStep step_;
};

void PrintTo(const FailingStep& row, std::ostream* out)
{
    *out << row.name;
}

class WritePathFailing : public WritePath, public testing::WithParamInterface<FailingStep> {};

TEST_P(WritePathFailing, KeepsTheEarlierReport)
{
    const std::wstring report = path(L"отчёт.txt");
    put(report, "earlier\r\n");
    FailAt faults(GetParam().step);
    const std::string error = errorOf(report, std::string(3 * platform::writeChunk, 'x'), &faults);
    EXPECT_EQ(error.rfind(GetParam().message, 0), 0u) << error;
    EXPECT_EQ(read(report), "earlier\r\n");
    EXPECT_EQ(names(), std::vector<std::wstring>{L"отчёт.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WritePathFailing,
    testing::Values(FailingStep{"CreateTemporary", platform::WriteStep::CreateTemporary, "Cannot create file "},
                    FailingStep{"Write", platform::WriteStep::Write, "Stream write error"},
                    FailingStep{"Flush", platform::WriteStep::Flush, "Stream write error"},
                    FailingStep{"Sync", platform::WriteStep::Sync, "Stream write error"},
                    FailingStep{"Rename", platform::WriteStep::Rename, "Cannot create file "},
                    FailingStep{"SyncFolder", platform::WriteStep::SyncFolder, "Stream write error"}),
    [](const testing::TestParamInfo<FailingStep>& row) { return std::string(row.param.name); });

// Each of Windows' own calls on the path failing as the system fails it,
// over an earlier report and where there was none: the save says so, the
// folder holds what it held, and the next save, with the call working
// again, puts the report in place. A call the path stopped making would
// fail no save.
struct FailingCall {
    const char* name;
    platform::disk::WindowsCall call;
    int nth;
    unsigned long error;
    const char* message; // the start of the error
};

void PrintTo(const FailingCall& row, std::ostream* out)
{
    *out << row.name;
}

class WatchedSteps final : public platform::WriteFaults {
public:
    bool fails(platform::WriteStep, std::int64_t) override { return false; }
};

class WindowsCallFailing : public WritePath,
                           public testing::WithParamInterface<std::tuple<FailingCall, bool>> {
protected:
    void TearDown() override
    {
        platform::disk::clearWindowsCallFaults();
        WritePath::TearDown();
    }
};

TEST_P(WindowsCallFailing, LeavesTheFolderAsItWas)
{
    const auto& [row, earlierReport] = GetParam();
    const std::wstring report = path(L"отчёт.txt");
    if (earlierReport)
        put(report, "earlier\r\n");
    const std::vector<std::wstring> before = names();
    const std::string bytes(3 * platform::writeChunk, 'x');

    // Watched steps make the bytes go in parts of writeChunk, as a report
    // larger than one WriteFile takes does, so that a later WriteFile can
    // fail; nothing fails at the steps themselves.
    WatchedSteps watched;
    platform::disk::failWindowsCall(row.call, row.nth, row.error);
    const std::string error = errorOf(report, bytes, &watched);
    EXPECT_EQ(error.rfind(row.message, 0), 0u) << error;
    EXPECT_EQ(names(), before);
    EXPECT_EQ(read(report), earlierReport ? "earlier\r\n" : "");

    EXPECT_EQ(errorOf(report, bytes), "no error");
    EXPECT_EQ(read(report), bytes);
    EXPECT_EQ(names(), std::vector<std::wstring>{L"отчёт.txt"});
}

using platform::disk::WindowsCall;

INSTANTIATE_TEST_SUITE_P(
    Calls, WindowsCallFailing,
    testing::Combine(
        testing::Values(
            FailingCall{"CreateFile", WindowsCall::CreateTemporary, 1, ERROR_ACCESS_DENIED, "Cannot create file "},
            FailingCall{"FirstWriteFile", WindowsCall::WriteFile, 1, ERROR_DISK_FULL, "Stream write error"},
            FailingCall{"LastWriteFile", WindowsCall::WriteFile, 3, ERROR_DISK_FULL, "Stream write error"},
            FailingCall{"FlushFileBuffers", WindowsCall::FlushFileBuffers, 1, ERROR_IO_DEVICE, "Stream write error"},
            FailingCall{"CloseHandle", WindowsCall::CloseHandle, 1, ERROR_NETNAME_DELETED, "Stream write error"},
            FailingCall{"MoveFileExRefused", WindowsCall::MoveIntoPlace, 1, ERROR_ACCESS_DENIED, "Cannot create file "},
            FailingCall{"MoveFileExShared", WindowsCall::MoveIntoPlace, 1, ERROR_SHARING_VIOLATION, "Cannot create file "}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<FailingCall, bool>>& row) {
        return std::string(std::get<0>(row.param).name) + (std::get<1>(row.param) ? "_OverAnEarlierReport" : "_NewFile");
    });

} // namespace
