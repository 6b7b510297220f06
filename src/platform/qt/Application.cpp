// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "ApplicationImpl.h"
#include "Clipboard.h"
#include "Form.h"
#include "OnScreenDialogHost.h"
#include "QtTranslations.h"
#if defined(TASTORUN_HAVE_SESSION_BUS)
#  include "SessionServices.h"
#endif
#include "TestSwitches.h"
#include "WindowActivation.h"
#if defined(TASTORUN_HAVE_XCB)
#  include "WindowMapping.h"
#endif

#include <QApplication>
#include <QLocale>
#include <QString>

namespace platform {

namespace {

// Qt keeps references to argc and argv for the application's lifetime. Only
// the program's name is passed: the program takes no arguments.
int argumentCount = 1;
char programName[] = "tastorun";
char* arguments[] = {programName, nullptr};

std::unique_ptr<QApplication> startQt()
{
#if defined(TASTORUN_HAVE_SESSION_BUS)
    qt::avoidWaitingOnSessionServices();
#endif
    return std::make_unique<QApplication>(argumentCount, arguments);
}

// The Qt application, its event loop, and the title as its name.
class QtApplication final : public Application::Impl {
public:
    void showMainForm(Form& form) override { form.show(); }
    void runEventLoop() override { QApplication::exec(); }
    void leaveEventLoop() override { QApplication::exit(0); }
    void titleChanged(const std::string& text) override
    {
        QApplication::setApplicationName(QString::fromStdString(text));
    }

    const std::unique_ptr<QApplication> qt = startQt();
};

} // namespace

Application::Application()
    : d(std::make_unique<QtApplication>())
{
    becomeTheApplication(*this);
    setDialogHost(std::make_unique<OnScreenDialogHost>());
    setClipboardBackend(ClipboardBackend::createSystem());
    qt::loadQtTranslations(QLocale());
    qt::activateOwnWindowsWhereNothingElseDoes(static_cast<QtApplication&>(*d).qt.get());
#if defined(TASTORUN_HAVE_XCB)
    qt::mapShownWindowsAgainIfLost(static_cast<QtApplication&>(*d).qt.get());
#endif
}

void Application::setDesktopEntry(const std::string& applicationId)
{
    QGuiApplication::setDesktopFileName(QString::fromStdString(applicationId));
}

} // namespace platform
