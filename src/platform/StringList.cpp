// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringList.h"

#include "FileWriter.h"
#include "Windows1251.h"

namespace platform {

std::string StringList::bytes() const
{
    std::size_t size = 0;
    for (const std::string& line : lines_)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return toWindows1251(text);
}

void StringList::saveToFile(const std::string& path) const
{
    writeFileSafely(path, bytes());
}

} // namespace platform
