// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Clipboard.h"
#include "FileWriter.h"
#include "Form.h"
#include "MessageDialog.h"
#include "QtDialogHost.h"
#include "QtHandles.h"
#if defined(TASTORUN_HAVE_SESSION_BUS)
#  include "SessionServices.h"
#endif
#include "WindowActivation.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <cassert>

namespace platform {

namespace {

// Starts Qt, keeps the forms, dialog host and clipboard backend, and runs the event loop. The
// constructor records itself in this pointer, through which instance() serves the controls, so an
// Application has to exist before any control can dispatch a handler. Handlers of buttons, menu
// items and the form's activation go through dispatch(), which turns an exception into an error
// box. terminate() ends the loop, or keeps run() from entering it.
Application* current = nullptr;

// Qt keeps references to argc and argv for the application's lifetime. Only
// the program's name is passed: the program takes no arguments.
int argumentCount = 1;
// A writable array and not a string literal, because QApplication takes char** and may change the
// arguments.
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

Application::Application()
    : qt_(startQt())
    , dialogs_(std::make_unique<QtDialogHost>())
    , clipboard_(ClipboardBackend::createSystem())
{
    assert(current == nullptr && "one Application per process");
    current = this;
    loadQtTranslations(QLocale());
    activateOwnWindowsWhereNothingElseDoes(qt_.get());
}

bool loadQtTranslations(const QLocale& locale)
{
    // Qt's own dialogs, such as the file dialog, speak the user's language.
    // The program's texts and its message boxes' buttons are not translated.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Qt tries the locale's languages from specific to general: for ru_RU, qtbase_ru_RU and then
    // qtbase_ru.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Otherwise the unused translator would live on as a child of the application object.
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

void Application::setDesktopEntry(const std::string& applicationId)
{
    QGuiApplication::setDesktopFileName(QString::fromStdString(applicationId));
}

Application::~Application()
{
    // Forms go first, while Qt still runs and instance() still answers: widgets must not outlive
    // the QApplication.
    forms_.clear();
    current = nullptr;
}

Application& Application::instance()
{
    assert(current != nullptr && "the Application must be created first");
    return *current;
}

void Application::setTitle(const std::string& title)
{
    title_ = title;
    QApplication::setApplicationName(QString::fromStdString(title));
}

void Application::adoptForm(std::unique_ptr<Form> form)
{
    // The first form adopted is the one run() shows; forms_ owns it, and this pointer only refers
    // to it.
    if (mainForm_ == nullptr)
        mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

int Application::run()
{
    if (mainForm_ != nullptr)
        mainForm_->show();
    // QApplication::exit() has no effect before exec() starts, so the counter carries over a
    // request made earlier, for instance by a handler during show().
    if (terminateRequests_ > 0)
        return 0;
    QApplication::exec();
    return 0;
}

void Application::terminate()
{
    ++terminateRequests_;
    QApplication::exit(0);
}

void Application::dispatch(const std::function<void()>& handler) noexcept
{
    // Calling an empty std::function would throw, and an event without a handler is no error.
    if (!handler)
        return;
    // Qt's event loop doesn't support exceptions passing through it, and leaving this noexcept
    // function with one would end the program.
    try {
        handler();
    } catch (const std::exception& error) {
        showError(error.what());
    } catch (...) {
        showError("Unknown error");
    }
}

void Application::showError(const std::string& message) noexcept
{
    // An error that arrives while a box is open is dropped, so boxes don't pile up.
    if (errorBoxOpen_)
        return;
    errorBoxOpen_ = true;
    try {
        ErrorBox::show(message);
    } catch (...) {
        // Nothing is left to report an error of the error box to.
    }
    errorBoxOpen_ = false;
}

void Application::setDialogHost(std::unique_ptr<DialogHost> host)
{
    dialogs_ = std::move(host);
}

void Application::setClipboardBackend(std::unique_ptr<ClipboardBackend> backend)
{
    clipboard_ = std::move(backend);
}

void Application::setWriteFaults(std::unique_ptr<WriteFaults> faults)
{
    writeFaults_ = std::move(faults);
}

} // namespace platform
