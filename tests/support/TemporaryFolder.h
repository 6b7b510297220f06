// SPDX-License-Identifier: GPL-3.0-or-later
// A folder of the test's own, removed with everything in it afterwards, and
// what it holds, to compare before and after a write.
#pragma once

#include "BackgroundRemoval.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

class TemporaryFolder {
public:
    TemporaryFolder()
    {
#ifdef _WIN32
        // Windows has no mkdtemp: a random name that nobody has taken, which
        // create_directory makes only where nothing has it yet.
        std::random_device seed;
        std::mt19937 random(seed());
        std::uniform_int_distribution<unsigned> letter('a', 'z');
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            std::string name = "tastorun-unit-";
            for (int i = 0; i < 8; ++i)
                name += static_cast<char>(letter(random));
            const fs::path candidate = fs::temp_directory_path() / name;
            std::error_code error;
            if (fs::create_directory(candidate, error))
                path_ = candidate;
        }
#else
        std::string name = (fs::temp_directory_path() / "tastorun-unit-XXXXXX").string();
        if (mkdtemp(name.data()) != nullptr)
            path_ = name;
#endif
    }
    ~TemporaryFolder()
    {
        platform::disk::finishBackgroundRemovals();
        std::error_code error;
        // Give back what a test took away, so that everything can go.
        for (auto it = fs::recursive_directory_iterator(path_, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
            if (!it->is_symlink())
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(path_, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// A path as the program's own text takes it: UTF-8, the system's
// separators.
inline std::string utf8Of(const fs::path& path)
{
    const std::u8string name = fs::path(path).make_preferred().u8string();
    return std::string(name.begin(), name.end());
}

inline std::string contents(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "<missing>";
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline bool put(const fs::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(file << bytes) && static_cast<bool>(file.flush());
}

// Every entry below the folder, hidden ones included: each file's bytes,
// each symbolic link's target as written, each folder marked as one.
using FolderSnapshot = std::map<std::string, std::string>;

inline FolderSnapshot snapshotOf(const fs::path& folder)
{
    platform::disk::finishBackgroundRemovals(); // what a save leaves once it is all done
    FolderSnapshot entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::string& entry = entries[it->path().lexically_relative(folder).string()];
        if (it->is_symlink())
            entry = "link to " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            entry = "<folder>";
        else
            entry = contents(it->path());
    }
    return entries;
}
