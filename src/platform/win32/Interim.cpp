// SPDX-License-Identifier: GPL-3.0-or-later
// Until the write path and Windows-1251 of every back end are plain C++:
// a plain write of the report's file and the system's code page, so the
// back end links and can be tried. Replaced by the shared ones.
#include "platform/Error.h"

#include "FileWriter.h"
#include "Windows1251.h"

#include "Utf16.h"
#include "Windows1251Text.h"

#include <windows.h>

namespace platform {

std::string toWindows1251(std::string_view utf8)
{
    return win32::windows1251Of(win32::toUtf16(utf8));
}

void writeFileSafely(const std::string& path, std::string_view bytes_, WriteFaults*)
{
    // Refused also where the system would let an administrator (or root,
    // under Wine) write it.
    const DWORD attributes = GetFileAttributesW(win32::toUtf16(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        throw Error("Cannot create file " + path);
    const HANDLE file = CreateFileW(win32::toUtf16(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Error("Cannot create file " + path);
    DWORD written = 0;
    const bool wrote = WriteFile(file, bytes_.data(), static_cast<DWORD>(bytes_.size()), &written, nullptr)
                    && written == bytes_.size() && FlushFileBuffers(file);
    CloseHandle(file);
    if (!wrote)
        throw Error("Stream write error");
}

namespace win32 {

std::string windows1251Of(std::wstring_view text)
{
    if (text.empty())
        return {};
    const auto length = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, "?", nullptr);
    std::string encoded(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, text.data(), length, encoded.data(), bytes, "?", nullptr);
    return encoded;
}

} // namespace win32
} // namespace platform
