// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SaveDialog.h"

#include "DialogHosting.h"
#include "platform/Dialogs.h"

#include "Utf16.h"

#include <windows.h>

#include <vector>

namespace platform {

namespace {

constexpr std::size_t maxProposedName = 260;

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::vector<FileFilter> parseFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= filter.size()) {
        const std::size_t bar = filter.find('|', start);
        const std::size_t end = bar == std::string::npos ? filter.size() : bar;
        parts.push_back(filter.substr(start, end - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter entry;
        entry.name = parts[i];
        std::size_t from = 0;
        const std::string& patterns = parts[i + 1];
        while (from <= patterns.size()) {
            const std::size_t semicolon = patterns.find(';', from);
            const std::size_t to = semicolon == std::string::npos ? patterns.size() : semicolon;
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

// The first characters of a UTF-8 text, counted as characters.
std::string firstCharacters(const std::string& text, std::size_t count)
{
    std::wstring wide = win32::toUtf16(text);
    std::size_t units = 0;
    for (std::size_t characters = 0; units < wide.size() && characters < count; ++characters) {
        const bool pair = wide[units] >= 0xD800 && wide[units] <= 0xDBFF && units + 1 < wide.size();
        units += pair ? 2 : 1;
    }
    wide.resize(units);
    return win32::toUtf8(wide);
}

bool isAbsolute(const std::wstring& path)
{
    // "C:\..." or "\\server\..."; "C:name" and "\name" lean on the current
    // drive or folder and count as relative.
    return (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/'))
        || (path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/')
            && (path[1] == L'\\' || path[1] == L'/'));
}

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

void SaveDialog::define(const Definition& definition)
{
    settings_ = definition;
    setInitialDir(definition.initialDir);
}

void SaveDialog::setInitialDir(const std::string& initialDir)
{
    std::string& dir = settings_.initialDir;
    dir = initialDir;
    const std::size_t n = dir.size();
    const bool trailing = n > 1 && isSeparator(dir.back());
    const bool afterDrive = n >= 2 && dir[n - 2] == ':';
    if (trailing && !afterDrive)
        dir.pop_back();
}

bool SaveDialog::execute()
{
    SaveRequest request;
    request.title = settings_.title;
    request.defaultSuffix = settings_.defaultExt;
    request.filters = parseFilter(settings_.filter);
    request.filterIndex = settings_.filterIndex;
    request.confirmOverwrite = settings_.overwritePrompt;

    // A proposed name with a folder opens there (the system dialog takes
    // the folder from the name); otherwise the dialog opens in the initial
    // folder, or in the current one if that does not exist.
    request.fileName = firstCharacters(settings_.fileName, maxProposedName);
    const std::wstring proposed = win32::toUtf16(request.fileName);
    const std::wstring initial = win32::toUtf16(settings_.initialDir);
    if (!isAbsolute(proposed) && !initial.empty() && isFolder(initial))
        request.directory = settings_.initialDir; // as given: the system reads "c:" itself

    const std::optional<SaveChoice> choice = dialogHost().showSaveDialog(request);
    if (!choice)
        return false;
    settings_.fileName = choice->path;
    settings_.filterIndex = choice->filterIndex;
    return true;
}

} // namespace platform
