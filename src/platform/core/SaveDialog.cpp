// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveDialogExecution.h"

#include "DialogHosting.h"
#include "ProposedFileName.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

namespace {

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Unlike isSeparator, takes a backslash only on Windows; elsewhere it is an ordinary character of
// a file name.
bool isPathSeparator(char c)
{
    return c == '/' || (hostFileNameSystem() == FileNameSystem::Windows && c == '\\');
}

// A path the dialog chose: its folder (a root keeps its separator) and its
// name.
void splitChosenPath(const std::string& path, SaveRequest& request)
{
    const auto last = std::find_if(path.rbegin(), path.rend(), isPathSeparator);
    if (last == path.rend()) {
        request.fileName = path;
        return;
    }
    // The distance to rend() is one more than the index, hence the - 1: in "/tmp/a.txt" the last
    // separator is at 4.
    const auto separator = static_cast<std::size_t>(path.rend() - last - 1);
    const std::size_t folderEnd = path.find_last_not_of("/\\", separator);
    // A root has only separators or a drive's colon before the name: "/a.txt" gives the folder "/"
    // and "C:\a.txt" gives "C:\", while "/tmp/a.txt" gives "/tmp".
    const bool root = folderEnd == std::string::npos || path[folderEnd] == ':';
    request.directory = path.substr(0, root ? separator + 1 : separator);
    request.fileName = path.substr(separator + 1);
}

// "Name|*.a;*.b|Other|*.*": pairs of a name and its patterns; a name left
// without patterns is dropped.
std::vector<FileFilter> parseFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // With <= a filter that ends in a bar still yields its last, empty part: "Text|" becomes
    // "Text" and "".
    while (start <= filter.size()) {
        const std::size_t bar = filter.find('|', start);
        const std::size_t end = bar == std::string::npos ? filter.size() : bar;
        parts.push_back(filter.substr(start, end - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    // An empty filter makes one empty part, which has no partner, so the result is an empty list.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter entry;
        entry.name = parts[i];
        std::size_t from = 0;
        const std::string& patterns = parts[i + 1];
        while (from <= patterns.size()) {
            const std::size_t semicolon = patterns.find(';', from);
            const std::size_t to = semicolon == std::string::npos ? patterns.size() : semicolon;
            // Empty stretches are skipped: "*.a;;*.b" gives two patterns.
            if (to > from) {
                const std::string pattern = patterns.substr(from, to - from);
                // "*.*" means every file, also those without a dot.
                entry.patterns.push_back(pattern == "*.*" ? std::string("*") : pattern);
            }
            if (semicolon == std::string::npos)
                break;
            from = semicolon + 1;
        }
        filters.push_back(std::move(entry));
    }
    return filters;
}

} // namespace

void SaveDialog::define(const Definition& definition)
{
    settings_ = definition;
    // Until a dialog is confirmed, the file name is only a proposal, not a path.
    fileNameChosen_ = false;
    setInitialDir(definition.initialDir);
}

void SaveDialog::setInitialDir(const std::string& initialDir)
{
    std::string& dir = settings_.initialDir;
    dir = initialDir;
    const std::size_t n = dir.size();
    const bool trailing = n > 1 && isSeparator(dir.back());
    // "C:\" keeps its separator, because "C:" alone means the drive's current folder on Windows; n
    // > 1 likewise keeps a lone "/". "C:\Docs\" becomes "C:\Docs".
    const bool afterDrive = n >= 2 && dir[n - 2] == ':';
    if (trailing && !afterDrive)
        dir.pop_back();
}

bool executeSaveDialog(SaveDialog::Definition& settings, bool& fileNameChosen,
                       InitialFolder initialFolder)
{
    SaveRequest request;
    request.title = settings.title;
    request.defaultSuffix = settings.defaultExt;
    request.filters = parseFilter(settings.filter);
    request.filterIndex = settings.filterIndex;
    request.confirmOverwrite = settings.overwritePrompt;
    // A chosen path is split rather than given to proposedFileName, which would turn its
    // separators into "_".
    if (fileNameChosen) {
        splitChosenPath(settings.fileName, request);
    } else {
        request.directory = initialFolder(settings.initialDir);
        request.fileName = proposedFileName(settings.fileName, hostFileNameSystem());
    }

    const std::optional<SaveChoice> choice = dialogHost().showSaveDialog(request);
    // Without a choice, the settings and fileNameChosen stay as they were, so the next call builds
    // its request from the same values.
    if (!choice)
        return false;
    settings.fileName = choice->path;
    settings.filterIndex = choice->filterIndex;
    fileNameChosen = true;
    return true;
}

} // namespace platform
