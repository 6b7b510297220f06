// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringList.h"

#include "ActiveWriteFaults.h"
#include "FileWriter.h"
#include "Windows1251.h"

namespace platform {

// Gathers lines as one run of Windows-1251 bytes, with CR LF after each, the last included, and
// hands that run to the file writer.
void StringList::add(std::string_view line)
{
    addWindows1251(toWindows1251(line));
}

void StringList::addWindows1251(std::string_view bytes)
{
    bytes_ += bytes;
    bytes_ += "\r\n";
}

void StringList::saveToFile(const std::string& path) const
{
    writeFileSafely(path, bytes_, activeWriteFaults());
}

} // namespace platform
