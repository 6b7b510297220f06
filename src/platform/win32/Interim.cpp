// SPDX-License-Identifier: GPL-3.0-or-later
// Until the shared core (the write path and Windows-1251 of every back end)
// is merged: the report's lines and a plain write of its file, so the back
// end links and can be tried. Replaced by core's StringList and encoder.
#include "platform/Error.h"
#include "platform/StringList.h"

#include "Utf16.h"
#include "Windows1251Text.h"

#include <windows.h>

namespace platform {

void StringList::add(std::string_view line)
{
    addWindows1251(win32::windows1251Of(win32::toUtf16(line)));
}

void StringList::addWindows1251(std::string_view bytes)
{
    bytes_ += bytes;
    bytes_ += "\r\n";
}

void StringList::saveToFile(const std::string& path) const
{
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
