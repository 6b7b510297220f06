// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormWindow.h"

#include "ControlImpl.h"
#include "Dpi.h"
#include "ModalScope.h"

#include <algorithm>
#include <set>

namespace platform::win32 {

namespace {

constexpr wchar_t windowClass[] = L"TastorunForm";
constexpr UINT firstActivationMessage = WM_APP + 1;
constexpr WORD firstCommand = 100;

// A sizeable window with the system menu and the minimise box; no
// maximise box, so the system menu greys Maximize.
constexpr DWORD formStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME
                          | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD formExStyle = WS_EX_CONTROLPARENT;

std::set<FormWindow*>& liveForms()
{
    static std::set<FormWindow*> forms;
    return forms;
}

void registerClass(HINSTANCE instance, WNDPROC procedure)
{
    WNDCLASSEXW definition{};
    if (GetClassInfoExW(instance, windowClass, &definition))
        return;
    definition.cbSize = sizeof definition;
    definition.lpfnWndProc = procedure;
    definition.hInstance = instance;
    definition.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    definition.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    definition.lpszClassName = windowClass;
    // The program file's own icon, at the sizes the system asks for.
    definition.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXICON),
                                                     GetSystemMetrics(SM_CYICON), 0));
    definition.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXSMICON),
                                                       GetSystemMetrics(SM_CYSMICON), 0));
    RegisterClassExW(&definition);
}

bool keyDown(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

} // namespace

FormWindow::FormWindow()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    registerClass(instance, &FormWindow::procedure);
    // Created hidden, at a size of nothing; Form::define places it.
    handle_ = CreateWindowExW(formExStyle, windowClass, L"", formStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, this);
    dpi_ = win32::dpiOf(handle_);
    font_ = win32::createMessageFont(fontPixelHeight_, dpi_);
    liveForms().insert(this);
    if (liveForms().size() == 1) // the first form is the main window
        win32::ModalScope::setMainWindow(handle_);
}

FormWindow::~FormWindow()
{
    closing_ = true;
    liveForms().erase(this);
    if (IsWindow(handle_))
        DestroyWindow(handle_);
    if (shortcuts_ != nullptr)
        DestroyAcceleratorTable(shortcuts_);
    if (font_ != nullptr)
        DeleteObject(font_);
}

void FormWindow::show()
{
    ShowWindow(handle_, shown_ ? SW_SHOW : SW_SHOWDEFAULT);
    shown_ = true;
    SetForegroundWindow(handle_);
    UpdateWindow(handle_);
}

void FormWindow::setFontPixelHeight(int height)
{
    fontPixelHeight_ = height;
    const HFONT old = font_;
    font_ = win32::createMessageFont(fontPixelHeight_, dpi_);
    for (Control::Impl* child : children_)
        SendMessageW(child->handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    if (old != nullptr)
        DeleteObject(old);
}

void FormWindow::adopt(Control::Impl& child)
{
    SendMessageW(child.handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    children_.push_back(&child);
}

void FormWindow::release(Control::Impl& child)
{
    std::erase(children_, &child);
    std::erase(tabOrder_, child.handle());
    if (lastFocus_ == child.handle())
        lastFocus_ = nullptr;
}

Control::Impl* FormWindow::childOf(HWND handle) const
{
    for (Control::Impl* child : children_)
        if (child->handle() == handle)
            return child;
    return nullptr;
}

FormWindow::Command& FormWindow::addCommand(std::function<void()> run)
{
    const auto id = static_cast<WORD>(firstCommand + commands_.size());
    return commands_.emplace_back(Command{id, std::move(run)});
}

void FormWindow::setMenu(HMENU menu, std::vector<ACCEL> shortcuts)
{
    // The menu bar takes its room from the window, not from the client area.
    const int width = clientWidth();
    const int height = clientHeight();
    const HMENU old = GetMenu(handle_);
    SetMenu(handle_, menu);
    if (old != nullptr)
        DestroyMenu(old);
    if (shortcuts_ != nullptr)
        DestroyAcceleratorTable(shortcuts_);
    shortcuts_ = shortcuts.empty()
               ? nullptr
               : CreateAcceleratorTableW(shortcuts.data(), static_cast<int>(shortcuts.size()));
    setClientSize(width, height);
}

UINT_PTR FormWindow::addTimer(std::function<void()> timeout)
{
    const UINT_PTR id = ++lastTimer_;
    timers_.emplace(id, TimerEntry{std::move(timeout)});
    return id;
}

void FormWindow::removeTimer(UINT_PTR id)
{
    stopTimer(id);
    timers_.erase(id);
}

void FormWindow::startTimer(UINT_PTR id, UINT milliseconds)
{
    const auto timer = timers_.find(id);
    if (timer == timers_.end())
        return;
    timer->second.armed = true;
    timer->second.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    SetTimer(handle_, id, std::max<UINT>(milliseconds, USER_TIMER_MINIMUM), nullptr);
}

void FormWindow::stopTimer(UINT_PTR id)
{
    const auto timer = timers_.find(id);
    if (timer != timers_.end())
        timer->second.armed = false;
    KillTimer(handle_, id);
}

void FormWindow::runDueTimers()
{
    const auto now = std::chrono::steady_clock::now();
    // A timeout may open a modal loop, close a form or end the program:
    // the forms are looked up again after each.
    for (bool ran = true; ran;) {
        ran = false;
        for (FormWindow* form : liveForms()) {
            if (form->runDueTimersOfThis(now)) {
                ran = true;
                break;
            }
        }
    }
}

// Runs the first due timeout of this form's; true when one ran. Each
// timeout arms its timer anew (later than now) before it returns, so the
// caller's loop ends.
bool FormWindow::runDueTimersOfThis(std::chrono::steady_clock::time_point now)
{
    for (auto& [id, timer] : timers_) {
        if (!timer.armed || timer.due > now)
            continue;
        // Not due again until the timeout arms it, should it not.
        timer.armed = false;
        const std::function<void()> timeout = timer.timeout;
        const HWND window = handle_;
        timeout();
        // The system's painting waits behind the queued input as well.
        if (IsWindow(window))
            RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return true;
    }
    return false;
}

int FormWindow::clientWidth() const
{
    RECT client{};
    GetClientRect(handle_, &client);
    return win32::unscaled(client.right - client.left, dpi_);
}

int FormWindow::clientHeight() const
{
    RECT client{};
    GetClientRect(handle_, &client);
    return win32::unscaled(client.bottom - client.top, dpi_);
}

void FormWindow::setClientSize(int width, int height)
{
    RECT wanted{0, 0, win32::scaled(std::max(width, 0), dpi_), win32::scaled(std::max(height, 0), dpi_)};
    RECT outer = wanted;
    const bool menu = GetMenu(handle_) != nullptr;
    win32::adjustWindowRect(outer, formStyle, menu, formExStyle, dpi_);
    SetWindowPos(handle_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar too wide for the window wraps onto more rows, which the
    // reckoning above does not know: the client area is set right once more.
    RECT client{};
    GetClientRect(handle_, &client);
    const int missing = wanted.bottom - (client.bottom - client.top);
    if (menu && missing != 0) {
        RECT now{};
        GetWindowRect(handle_, &now);
        SetWindowPos(handle_, nullptr, 0, 0, now.right - now.left, now.bottom - now.top + missing,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

bool FormWindow::ownsMessage(const MSG& message) const
{
    return message.hwnd == handle_ || IsChild(handle_, message.hwnd);
}

bool FormWindow::preTranslate(MSG& message)
{
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST)
        return false;
    for (FormWindow* form : liveForms()) {
        if (!form->ownsMessage(message))
            continue;
        // The menu's shortcuts come before any control sees the key, and
        // match only their exact combination.
        if (form->shortcuts_ != nullptr
            && TranslateAcceleratorW(form->handle_, form->shortcuts_, &message))
            return true;
        // Tab only ever moves the focus on, even with nowhere to go.
        if (message.message == WM_KEYDOWN && message.wParam == VK_TAB) {
            form->moveFocus(keyDown(VK_SHIFT));
            return true;
        }
        return false;
    }
    return false;
}

bool FormWindow::moveFocus(bool backwards)
{
    std::vector<HWND> order = tabOrder_;
    if (backwards)
        std::reverse(order.begin(), order.end());
    const HWND focus = GetFocus();
    const auto current = std::find(order.begin(), order.end(), focus);
    const std::size_t count = order.size();
    const std::size_t start = current == order.end() ? count - 1
                                                     : static_cast<std::size_t>(current - order.begin());
    for (std::size_t step = 1; step <= count; ++step) {
        const HWND candidate = order[(start + step) % count];
        const Control::Impl* child = childOf(candidate);
        if (child != nullptr && child->tabStop() && IsWindowVisible(candidate)
            && IsWindowEnabled(candidate)) {
            SetFocus(candidate);
            return true;
        }
    }
    return false;
}

void FormWindow::dpiChanged(UINT dpi, const RECT& suggested)
{
    dpi_ = dpi;
    SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    setFontPixelHeight(fontPixelHeight_);
    for (Control::Impl* child : children_)
        child->place();
}

LRESULT CALLBACK FormWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* form = static_cast<FormWindow*>(creation->lpCreateParams);
        form->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr || form->closing_)
        return DefWindowProcW(window, message, wParam, lParam);
    return form->handle(message, wParam, lParam);
}

LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus != nullptr && IsChild(handle_, focus))
                lastFocus_ = focus;
            return 0;
        }
        if (HIWORD(wParam) != 0) // activated while minimised: not yet shown
            return 0;
        // The control that had the focus when the window was left gets it
        // back; with none, the window takes the keys itself.
        if (lastFocus_ != nullptr && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_))
            SetFocus(lastFocus_);
        else
            SetFocus(handle_);
        // Run once the activation is complete, not inside it: the
        // handler opens a modal dialog.
        if (firstSeenActive && firstSeenActive())
            PostMessageW(handle_, firstActivationMessage, 0, 0);
        return 0;
    case WM_SIZE:
        // Restored from a start minimised while staying the active window:
        // no activation comes, but this is the first time it is seen.
        if (wParam != SIZE_MINIMIZED && IsWindowVisible(handle_) && GetActiveWindow() == handle_
            && firstSeenActive && firstSeenActive())
            PostMessageW(handle_, firstActivationMessage, 0, 0);
        break;
    case WM_SETFOCUS:
        if (lastFocus_ != nullptr && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_))
            SetFocus(lastFocus_);
        return 0;
    case firstActivationMessage:
        if (onFirstActivation)
            onFirstActivation();
        return 0;
    case WM_GETMINMAXINFO: {
        // The program keeps its own minimum on every tick; the system's
        // must not be larger than the smallest size it sets.
        RECT frame{0, 0, 0, 0};
        win32::adjustWindowRect(frame, formStyle, GetMenu(handle_) != nullptr, formExStyle, dpi_);
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize.x = frame.right - frame.left;
        limits->ptMinTrackSize.y = frame.bottom - frame.top;
        return 0;
    }
    case WM_COMMAND: {
        const auto from = reinterpret_cast<HWND>(lParam);
        if (from != nullptr) {
            if (Control::Impl* child = childOf(from))
                child->notified(HIWORD(wParam));
            return 0;
        }
        // A menu command or a shortcut: none runs while a dialog is up.
        if (win32::ModalScope::isOpen())
            return 0;
        const WORD id = LOWORD(wParam);
        if (id >= firstCommand && static_cast<std::size_t>(id - firstCommand) < commands_.size()) {
            const std::function<void()> run = commands_[id - firstCommand].run;
            if (run)
                run();
        }
        return 0;
    }
    case WM_TIMER: {
        const auto timer = timers_.find(wParam);
        if (timer != timers_.end()) {
            const std::function<void()> tick = timer->second.timeout;
            tick();
        }
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        if (Control::Impl* child = childOf(reinterpret_cast<HWND>(lParam)))
            if (const HBRUSH brush = child->background(reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
        break;
    case WM_DPICHANGED:
        dpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        // The close box ends the program at once, with no question.
        DestroyWindow(handle_);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

} // namespace platform::win32
