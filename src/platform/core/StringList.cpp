// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringList.h"

#include "FileWriter.h"
#include "Windows1251.h"
#include "Windows1251Encoding.h"
#include "WriteFaultsOfSaves.h"

namespace platform {

// Gathers text in one buffer of Windows-1251 bytes, ending each addition with CR LF, and saves
// that buffer as it stands.
void StringList::add(std::string_view line)
{
    addWindows1251(toWindows1251(line));
}

void StringList::addWindows1251(std::string_view bytes)
{
    bytes_ += bytes;
    bytes_ += "\r\n";
}

void StringList::addUtf16(std::u16string_view text)
{
    // True turns U+2028 and U+2029 within the text into CR LF.
    appendWindows1251(bytes_, text, true);
    bytes_ += "\r\n";
}

void StringList::saveToFile(const std::string& path) const
{
    writeFileSafely(path, bytes_, writeFaultsOfSaves());
}

} // namespace platform
