// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplicationImpl.h"

#include "ClipboardBackend.h"
#include "TestSwitches.h"

#include <cassert>

namespace platform {

namespace {

Application* current = nullptr;

} // namespace

void becomeTheApplication(Application& application)
{
    assert(current == nullptr && "one Application per process");
    current = &application;
}

Application::Impl& implOf(const Application& application) { return *application.d; }

// What was put in for the run goes before the back end's own set-up does:
// the forms, and the clipboard backend and dialog host, which may hold the
// toolkit's objects.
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
    d->titleChanged(title);
}

const std::string& Application::title() const
{
    return d->title;
}

void Application::adoptForm(std::unique_ptr<Form> form)
{
    if (d->mainForm == nullptr)
        d->mainForm = form.get();
    d->forms.push_back(std::move(form));
}

int Application::run()
{
    if (d->mainForm != nullptr)
        d->showMainForm(*d->mainForm);
    if (d->terminateRequests > 0)
        return 0;
    d->runEventLoop();
    return 0;
}

void Application::terminate()
{
    ++d->terminateRequests;
    d->leaveEventLoop();
}

int terminateRequests(const Application& application)
{
    return implOf(application).terminateRequests;
}

} // namespace platform
