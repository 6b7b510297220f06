// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Control.h"

#include <windows.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform::win32 {

// The native main window of a Form: the top-level window, its menu bar and
// shortcuts, its controls with their tab order and font, and the timers
// that tick through it.
class FormWindow {
public:
    FormWindow();
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    HWND handle() const { return handle_; }
    UINT dpi() const { return dpi_; }
    HFONT font() const { return font_; }

    // Shown the first time as the program was asked to start (normal,
    // maximised or minimised), and brought to the front.
    void show();

    // The form's font at this height in layout pixels.
    void setFontPixelHeight(int height);

    // Controls register themselves while they live; the form gives them
    // its font.
    void adopt(Control::Impl& child);
    void release(Control::Impl& child);
    Control::Impl* childOf(HWND handle) const;

    void setTabOrder(std::vector<HWND> order) { tabOrder_ = std::move(order); }

    // A command of the menu, run by choosing it or by its shortcut.
    struct Command {
        WORD id;
        std::function<void()> run;
    };
    Command& addCommand(std::function<void()> run);
    void setMenu(HMENU menu, std::vector<ACCEL> shortcuts);

    // A timer ticking through this window.
    UINT_PTR addTimer(std::function<void()> timeout);
    void removeTimer(UINT_PTR id);
    void startTimer(UINT_PTR id, UINT milliseconds);
    void stopTimer(UINT_PTR id);

    // The outer size reckoned as Form.h says, in layout pixels.
    int clientWidth() const;
    int clientHeight() const;
    void setClientSize(int width, int height);

    // The window was seen active: whether it is the first time (the form
    // keeps the rule), and the form's activation, posted after that first time.
    std::function<bool()> firstSeenActive;
    std::function<void()> onFirstActivation;

    // Shortcuts and Tab, for a message taken off the queue before it is
    // dispatched: true when it was one of them and is done.
    static bool preTranslate(MSG& message);

    // Runs the timeouts of every form's timers that are due and shows what
    // they changed. The system makes WM_TIMER only when no other message
    // is queued, so a burst of keys would hold the ticks back for as long
    // as the keys keep coming; the loop calls this before each message it
    // takes off the queue.
    static void runDueTimers();

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool ownsMessage(const MSG& message) const;
    bool moveFocus(bool backwards);
    void dpiChanged(UINT dpi, const RECT& suggested);

    HWND handle_ = nullptr;
    UINT dpi_ = 96;
    int fontPixelHeight_ = 13;
    HFONT font_ = nullptr;
    HACCEL shortcuts_ = nullptr;
    HWND lastFocus_ = nullptr;
    bool closing_ = false;
    bool shown_ = false;
    std::vector<Control::Impl*> children_;
    std::vector<HWND> tabOrder_;
    std::deque<Command> commands_; // identified from firstCommand on
    struct TimerEntry {
        std::function<void()> timeout;
        bool armed = false;
        std::chrono::steady_clock::time_point due{};
    };
    bool runDueTimersOfThis(std::chrono::steady_clock::time_point now);

    std::map<UINT_PTR, TimerEntry> timers_;
    UINT_PTR lastTimer_ = 0;
};

} // namespace platform::win32
