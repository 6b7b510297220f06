// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Application.h"

#include "ClipboardBackend.h"
#include "platform/Form.h"

#include "ApplicationImpl.h"
#include "OnScreenDialogHost.h"
#include "FormWindow.h"
#include "SystemLibrary.h"
#include "TestSwitches.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

namespace platform {

namespace {

// The name the installer and the uninstaller look for to see that the
// program runs (packaging/windows/tastorun.nsi names it too): replacing or
// removing tastorun.exe under a running copy would fail half-way. In the
// global namespace, so that an installation for everyone sees the copies
// of every signed-in user; each copy holds a handle until it ends.
constexpr wchar_t runningMutexName[] = L"Global\\TastorunRunning";

// The system's set-up for the run: the common controls of version 6 (the
// manifest asks for them), loaded here rather than at start so that a
// test program can first move to a desktop of its own, and COM, for the
// accessibility annotations; and the message loop.
class Win32Application final : public Application::Impl {
public:
    Win32Application()
        : runningMark(CreateMutexW(nullptr, FALSE, runningMutexName))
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
        if (runningMark)
            CloseHandle(runningMark);
    }

    void showMainForm(Form& form) override { form.show(); }

    // The ticks that are due, then a form's shortcuts and Tab before
    // anything else sees the key, then the usual translation into
    // characters.
    void runEventLoop() override
    {
        MSG message{};
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.message != WM_TIMER)
                win32::FormWindow::runDueTimers();
            if (win32::FormWindow::preTranslate(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    void leaveEventLoop() override { PostQuitMessage(0); }
    // The title bars show the forms' captions; the application has none.
    void titleChanged(const std::string&) override {}

    // Null where another user's copy made the name first (access denied):
    // that copy already shows the installer that the program runs.
    HANDLE runningMark;
    bool comReady = false;
};

} // namespace

Application::Application()
    : d(std::make_unique<Win32Application>())
{
    becomeTheApplication(*this);
    setDialogHost(std::make_unique<OnScreenDialogHost>());
    setClipboardBackend(ClipboardBackend::createSystem());
}

// The taskbar groups a program's windows by its file; the desktop entry
// is Linux's.
void Application::setDesktopEntry(const std::string&) {}

} // namespace platform
