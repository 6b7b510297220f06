// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace platform {

class ClipboardBackend;
class DialogHost;
class Form;
class WriteFaults;

// The application object: one per process. It owns the Qt application, the
// forms it created, the dialog host, the clipboard and whether timers run
// on their own.
class Application {
public:
    // Initialises the application. The command line is not read.
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& instance();

    // The taskbar text and the error boxes' caption.
    void setTitle(const std::string& title);
    const std::string& title() const { return title_; }

    // Ties the windows to the desktop entry (and so its icon) of this id.
    void setDesktopEntry(const std::string& applicationId);

    // The first form created becomes the main window.
    template <class F>
    F& createForm()
    {
        auto form = std::make_unique<F>();
        F& created = *form;
        adoptForm(std::move(form));
        return created;
    }
    Form* mainForm() const { return mainForm_; }

    // Shows the main window and handles events until terminate() or until
    // the main window is closed. Returns the process exit code.
    int run();
    void terminate();
    // How often terminate() was called; tests watch it change.
    int terminateRequests() const { return terminateRequests_; }

    // Calls an event handler. An error that leaves it is shown in the error
    // box; while one box is open, further errors are dropped so boxes can't
    // pile up.
    void dispatch(const std::function<void()>& handler) noexcept;

    DialogHost& dialogs() const { return *dialogs_; }
    void setDialogHost(std::unique_ptr<DialogHost> host);

    ClipboardBackend& clipboard() const { return *clipboard_; }
    void setClipboardBackend(std::unique_ptr<ClipboardBackend> backend);

    // Where file writes fail on purpose: none in the program; tests set
    // them to reach each failure point of a save.
    WriteFaults* writeFaults() const { return writeFaults_.get(); }
    void setWriteFaults(std::unique_ptr<WriteFaults> faults);

    // Tests move time themselves: timers defined while this is set never
    // start on their own, and tick only when fired.
    bool timersDrivenByHand() const { return timersDrivenByHand_; }
    void setTimersDrivenByHand(bool byHand) { timersDrivenByHand_ = byHand; }

private:
    void adoptForm(std::unique_ptr<Form> form);
    void showError(const std::string& message) noexcept;

    std::unique_ptr<QApplication> qt_;
    std::string title_;
    std::unique_ptr<DialogHost> dialogs_;
    std::unique_ptr<ClipboardBackend> clipboard_;
    std::unique_ptr<WriteFaults> writeFaults_;
    std::vector<std::unique_ptr<Form>> forms_;
    Form* mainForm_ = nullptr;
    bool errorBoxOpen_ = false;
    bool timersDrivenByHand_ = false;
    int terminateRequests_ = 0;
};

} // namespace platform
