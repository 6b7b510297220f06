// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Application.h"

#include "platform/Clipboard.h"
#include "platform/Form.h"

#include "ApplicationImpl.h"
#include "DialogHost.h"
#include "FormWindow.h"
#include "SystemLibrary.h"
#include "TestSwitches.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

namespace platform {

namespace {

// The system's set-up for the run: the common controls of version 6 (the
// manifest asks for them), loaded here rather than at start so that a
// test program can first move to a desktop of its own, and COM, for the
// accessibility annotations; and the message loop.
class Win32Application final : public Application::Impl {
public:
    Win32Application()
    {
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
        using Initialise = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        if (const auto initialise = win32::systemFunction<Initialise>(L"comctl32.dll", "InitCommonControlsEx"))
            initialise(&controls);
        comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }
    ~Win32Application() override
    {
        if (comReady)
            CoUninitialize();
    }

    void showMainForm(Form& form) override { form.show(); }

    // A form's shortcuts and Tab before anything else sees the key, then
    // the usual translation into characters.
    void runEventLoop() override
    {
        MSG message{};
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (FormWindow::preTranslate(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    void leaveEventLoop() override { PostQuitMessage(0); }
    // The title bars show the forms' captions; the application has none.
    void titleChanged(const std::string&) override {}

    bool comReady = false;
};

} // namespace

Application::Application()
    : d(std::make_unique<Win32Application>())
{
    becomeTheApplication(*this);
    setDialogHost(std::make_unique<win32::NativeDialogHost>());
    setClipboardBackend(ClipboardBackend::createSystem());
}

// The taskbar groups a program's windows by its file; the desktop entry
// is Linux's.
void Application::setDesktopEntry(const std::string&) {}

} // namespace platform
