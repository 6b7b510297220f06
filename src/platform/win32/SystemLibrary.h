// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

namespace platform::win32 {

// A system DLL loaded when first needed rather than at start: a library
// the program imports is loaded, with everything it imports in turn,
// before the first window can open. Only the system folder is searched
// (a folder the program is started from may hold anything); on a Windows 7
// without that search flag, the usual search, which finds the system's own
// known DLLs first. Null when the library is missing.
HMODULE systemLibrary(const wchar_t* name);

// A function of such a library, or null.
template <class Function>
Function systemFunction(const wchar_t* library, const char* name)
{
    const HMODULE module = systemLibrary(library);
    if (module == nullptr)
        return nullptr;
    // The documented way to reach a function by name.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace platform::win32
