// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleName.h"

#include "Utf16.h"

#include <initguid.h>
#include <oleacc.h>

namespace platform::win32 {

namespace {

// One annotation service for the run, made at the first use; the
// application has initialised COM on this thread.
IAccPropServices* services()
{
    static IAccPropServices* const made = [] {
        IAccPropServices* service = nullptr;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&service))))
            return static_cast<IAccPropServices*>(nullptr);
        return service;
    }();
    return made;
}

} // namespace

void setAccessibleName(HWND window, const std::string& name)
{
    if (IAccPropServices* service = services())
        service->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                PROPID_ACC_NAME, toUtf16(name).c_str());
}

} // namespace platform::win32
