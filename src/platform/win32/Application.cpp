// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Application.h"

#include "platform/Clipboard.h"
#include "platform/Form.h"

#include "DialogHost.h"
#include "Dispatcher.h"
#include "FormWindow.h"
#include "TestSwitches.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cassert>
#include <vector>

namespace platform {

namespace {

Application* current = nullptr;

} // namespace

// The forms created through the application, and the system's set-up for
// the run: the common controls of version 6 (the manifest asks for them)
// and COM, for the accessibility annotations.
class Application::Impl {
public:
    Impl()
    {
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
        InitCommonControlsEx(&controls);
        comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }
    ~Impl()
    {
        if (comReady)
            CoUninitialize();
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool comReady = false;
    std::string title;
    std::vector<std::unique_ptr<Form>> forms;
    Form* mainForm = nullptr;
    int terminateRequests = 0;
};

Application::Impl& implOf(const Application& application) { return *application.d; }

Application::Application()
    : d(std::make_unique<Impl>())
{
    assert(current == nullptr && "one Application per process");
    current = this;
    setDialogHost(std::make_unique<win32::NativeDialogHost>());
    setClipboardBackend(ClipboardBackend::createSystem());
}

Application::~Application()
{
    d->forms.clear();
    setWriteFaults(nullptr);
    setClipboardBackend(nullptr);
    setDialogHost(nullptr);
    current = nullptr;
}

Application& Application::instance()
{
    assert(current != nullptr && "the Application must be created first");
    return *current;
}

void Application::setTitle(const std::string& title)
{
    d->title = title;
    setErrorBoxCaption(title);
}

const std::string& Application::title() const
{
    return d->title;
}

// The taskbar groups a program's windows by its file; the desktop entry
// is Linux's.
void Application::setDesktopEntry(const std::string&) {}

void Application::adoptForm(std::unique_ptr<Form> form)
{
    if (d->mainForm == nullptr)
        d->mainForm = form.get();
    d->forms.push_back(std::move(form));
}

Form* Application::mainForm() const
{
    return d->mainForm;
}

// The message loop: a form's shortcuts and Tab before anything else sees
// the key, then the usual translation into characters.
int Application::run()
{
    if (d->mainForm != nullptr)
        d->mainForm->show();
    if (d->terminateRequests > 0)
        return 0;
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (FormWindow::preTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

void Application::terminate()
{
    ++d->terminateRequests;
    PostQuitMessage(0);
}

int terminateRequests(const Application& application)
{
    return implOf(application).terminateRequests;
}

void Application::dispatch(const std::function<void()>& handler) noexcept
{
    errorBoxDispatcher().dispatch(handler);
}

} // namespace platform
