// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

namespace platform {

class Form;

// The application object: one per process. It brings up the back end,
// owns the forms it created and runs the event loop.
class Application {
public:
    class Impl; // defined by the back end

    // Initialises the application. The command line is not read.
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& instance();

    // The taskbar text and the error boxes' caption.
    void setTitle(const std::string& title);
    const std::string& title() const;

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

    // Shows the main window and handles events until terminate() or until
    // the main window is closed. Returns the process exit code.
    int run();
    void terminate();

private:
    friend Impl& implOf(const Application& application);
    void adoptForm(std::unique_ptr<Form> form);

    std::unique_ptr<Impl> d;
};

} // namespace platform
