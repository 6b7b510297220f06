// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Clipboard.h"
#include "Dispatcher.h"
#include "Form.h"
#include "QtDialogHost.h"
#include "QtHandles.h"
#include "QtTranslations.h"
#if defined(TASTORUN_HAVE_SESSION_BUS)
#  include "SessionServices.h"
#endif
#include "TestSwitches.h"
#include "WindowActivation.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QString>

#include <cassert>
#include <vector>

namespace platform {

namespace {

Application* current = nullptr;

// Qt keeps references to argc and argv for the application's lifetime. Only
// the program's name is passed: the program takes no arguments.
int argumentCount = 1;
char programName[] = "tastorun";
char* arguments[] = {programName, nullptr};

std::unique_ptr<QApplication> startQt()
{
#if defined(TASTORUN_HAVE_SESSION_BUS)
    avoidWaitingOnSessionServices();
#endif
    return std::make_unique<QApplication>(argumentCount, arguments);
}

} // namespace

// The Qt application and the forms created through the application.
class Application::Impl {
public:
    std::unique_ptr<QApplication> qt = startQt();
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
    setDialogHost(std::make_unique<QtDialogHost>());
    setClipboardBackend(ClipboardBackend::createSystem());
    loadQtTranslations(QLocale());
    activateOwnWindowsWhereNothingElseDoes(d->qt.get());
}

void Application::setDesktopEntry(const std::string& applicationId)
{
    QGuiApplication::setDesktopFileName(QString::fromStdString(applicationId));
}

// What was put in for the run goes before the Qt application does: the
// forms, and the clipboard backend and dialog host, which hold Qt objects.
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
    QApplication::setApplicationName(QString::fromStdString(title));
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

Form* Application::mainForm() const
{
    return d->mainForm;
}

int Application::run()
{
    if (d->mainForm != nullptr)
        d->mainForm->show();
    if (d->terminateRequests > 0)
        return 0;
    QApplication::exec();
    return 0;
}

void Application::terminate()
{
    ++d->terminateRequests;
    QApplication::exit(0);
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
