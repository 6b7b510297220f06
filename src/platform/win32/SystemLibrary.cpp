// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemLibrary.h"

namespace platform::win32 {

HMODULE systemLibrary(const wchar_t* name)
{
    if (const HMODULE loaded = GetModuleHandleW(name))
        return loaded;
    if (const HMODULE loaded = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return loaded;
    // Systems without the flag refuse it as an invalid parameter.
    if (GetLastError() == ERROR_INVALID_PARAMETER)
        return LoadLibraryW(name);
    return nullptr;
}

} // namespace platform::win32
