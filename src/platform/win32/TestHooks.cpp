// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' hooks on the Win32 back end. A key goes in as the message loop
// would hand it on: the key-down message through the form's shortcuts and
// Tab first, then the character message the keyboard's translation makes
// of it (none where a shortcut took the key), then the key-up, with the
// thread's keyboard state holding the modifiers meanwhile. The windows live
// on a desktop of a window station of the process's own, which needs no
// display and is no user's.
#include "TestHooks.h"

#include "platform/Button.h"
#include "platform/Form.h"
#include "platform/MainMenu.h"
#include "platform/RichEdit.h"

#include "ControlImpl.h"
#include "DialogHost.h"
#include "DialogHosting.h"
#include "FormImpl.h"
#include "MenuImpl.h"
#include "OnScreenDialogHost.h"
#include "Utf16.h"
#include "WindowText.h"
#include "Windows1251Text.h"

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

namespace platform::test {

namespace {

// The modifiers held in the thread's keyboard state, which GetKeyState
// reads, for as long as it lives.
class HeldModifiers {
public:
    explicit HeldModifiers(unsigned modifiers)
    {
        GetKeyboardState(saved_);
        BYTE state[256];
        CopyMemory(state, saved_, sizeof state);
        const auto hold = [&state](bool held, std::initializer_list<int> keys) {
            for (const int key : keys)
                state[key] = held ? 0x80 : 0;
        };
        hold((modifiers & Shift) != 0, {VK_SHIFT, VK_LSHIFT});
        hold((modifiers & Ctrl) != 0, {VK_CONTROL, VK_LCONTROL});
        hold((modifiers & Alt) != 0, {VK_MENU, VK_LMENU});
        SetKeyboardState(state);
    }
    ~HeldModifiers() { SetKeyboardState(saved_); }
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

private:
    BYTE saved_[256]{};
};

struct KeyMessages {
    UINT virtualKey = 0;
    bool extended = false;
    std::wstring characters; // what the translation makes of the key-down
};

bool isLatinLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

std::wstring unitsOf(char32_t c)
{
    if (c < 0x10000)
        return std::wstring(1, static_cast<wchar_t>(c));
    const char32_t v = c - 0x10000;
    return {static_cast<wchar_t>(0xD800 + (v >> 10)), static_cast<wchar_t>(0xDC00 + (v & 0x3FF))};
}

KeyMessages messagesOf(const KeyStroke& stroke)
{
    const bool ctrl = (stroke.modifiers & Ctrl) != 0;
    switch (stroke.key) {
    case Key::Character: {
        const char32_t c = stroke.character;
        if (isLatinLetter(c)) {
            const auto upper = static_cast<UINT>(c & ~0x20U);
            // With Ctrl a letter types its control code; with AltGr (Ctrl
            // and Alt) a Latin layout's letter types nothing.
            if (ctrl && (stroke.modifiers & Alt) != 0)
                return {upper, false, {}};
            return {upper, false, ctrl ? std::wstring(1, static_cast<wchar_t>(upper & 0x1F)) : unitsOf(c)};
        }
        if (c == U' ')
            return {VK_SPACE, false, L" "};
        if (c >= U'0' && c <= U'9')
            return {static_cast<UINT>(c), false, ctrl ? std::wstring() : unitsOf(c)};
        // Any other character as a keyboard that sends text gives it.
        return {VK_PACKET, false, ctrl ? std::wstring() : unitsOf(c)};
    }
    case Key::Return: return {VK_RETURN, false, ctrl ? L"\n" : L"\r"};
    case Key::KeypadEnter: return {VK_RETURN, true, ctrl ? L"\n" : L"\r"};
    case Key::Backspace: return {VK_BACK, false, ctrl ? L"\x7f" : L"\b"};
    case Key::Delete: return {VK_DELETE, true, {}};
    case Key::Tab: return {VK_TAB, false, ctrl ? L"" : L"\t"};
    case Key::Escape: return {VK_ESCAPE, false, L"\x1b"};
    case Key::Insert: return {VK_INSERT, true, {}};
    case Key::Left: return {VK_LEFT, true, {}};
    case Key::Right: return {VK_RIGHT, true, {}};
    case Key::Down: return {VK_DOWN, true, {}};
    case Key::Home: return {VK_HOME, true, {}};
    case Key::End: return {VK_END, true, {}};
    case Key::F1: return {VK_F1, false, {}};
    case Key::Shift: return {VK_SHIFT, false, {}};
    }
    return {};
}

// A message taken off the queue: the form's shortcuts and Tab first.
bool deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG queued{window, message, wParam, lParam, GetTickCount(), {}};
    if (win32::FormWindow::preTranslate(queued))
        return false;
    DispatchMessageW(&queued);
    return true;
}

void pressInto(HWND window, const KeyStroke& stroke)
{
    if (window == nullptr)
        return;
    const KeyMessages key = messagesOf(stroke);
    // Alt without Ctrl makes system keys, and their characters system
    // characters; Ctrl and Alt together are AltGr, which types.
    const bool system = (stroke.modifiers & Alt) != 0 && (stroke.modifiers & Ctrl) == 0;
    const UINT scan = MapVirtualKeyW(key.virtualKey, MAPVK_VK_TO_VSC);
    const LPARAM down = 1 | static_cast<LPARAM>(scan) << 16 | (key.extended ? 1L << 24 : 0)
                      | (system ? 1L << 29 : 0);
    const LPARAM up = down | 1L << 30 | static_cast<LPARAM>(1UL << 31);
    const HeldModifiers held(stroke.modifiers);
    const WPARAM virtualKey = key.virtualKey;
    if (deliver(window, system ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, down)) {
        for (const wchar_t unit : key.characters)
            if (IsWindow(window))
                deliver(window, system ? WM_SYSCHAR : WM_CHAR, unit, down);
    }
    if (IsWindow(window))
        deliver(window, system ? WM_SYSKEYUP : WM_KEYUP, virtualKey, up);
    processEvents();
}

HWND formHandleOf(const Form& form)
{
    return nativeOf(form).handle();
}

// Handles what is waiting until the condition holds, for two seconds at
// most.
template <class Condition>
bool waitFor(Condition condition)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        processEvents();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > until)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

HWND makeTopLevelWindow(const wchar_t* className, DWORD style)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW definition{};
    if (!GetClassInfoExW(instance, className, &definition)) {
        definition.cbSize = sizeof definition;
        definition.lpfnWndProc = &DefWindowProcW;
        definition.hInstance = instance;
        definition.lpszClassName = className;
        RegisterClassExW(&definition);
    }
    return CreateWindowExW(0, className, L"", style, 0, 0, 200, 100, nullptr, nullptr, instance, nullptr);
}

} // namespace

void useDisplayOfTheTestsOwn()
{
    // On WinSta0 Wine leaves the desktop to explorer.exe, which a thread
    // may find half made while it starts: with many test programs at once
    // some get no desktop to make windows on. A window station of the
    // process's own has its desktop made in the call that asks for it, and
    // a clipboard of its own that no other program touches. It has to come
    // before the common controls are loaded (the back end loads them with
    // the application object): a process that loaded them on WinSta0
    // makes no top-level window on another desktop.
    const std::wstring name = L"TastorunTests" + std::to_wstring(GetCurrentProcessId());
    const HWINSTA station = CreateWindowStationW(name.c_str(), 0, WINSTA_ALL_ACCESS, nullptr);
    if (station == nullptr || !SetProcessWindowStation(station))
        return;
    const HDESK desktop = CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop != nullptr)
        SetThreadDesktop(desktop);
}

bool showAndActivate(Form& form)
{
    form.show();
    const HWND window = formHandleOf(form);
    if (!waitFor([window] { return GetActiveWindow() == window; }))
        return false;
    // The first activation's handler runs from a message of its own.
    processEvents();
    return true;
}

bool activateAnotherWindowAndBack(Form& form)
{
    const HWND other = makeTopLevelWindow(L"TastorunTestOtherWindow", WS_OVERLAPPEDWINDOW);
    ShowWindow(other, SW_SHOW);
    SetForegroundWindow(other);
    const bool left = waitFor([other] { return GetActiveWindow() == other; });
    const HWND window = formHandleOf(form);
    SetForegroundWindow(window);
    const bool back = waitFor([window] { return GetActiveWindow() == window; });
    DestroyWindow(other);
    processEvents();
    return left && back;
}

void useTheBackEndsDialogs()
{
    setDialogHost(std::make_unique<OnScreenDialogHost>());
}

void processEvents()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (win32::FormWindow::preTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void press(const KeyStroke& stroke)
{
    pressInto(GetFocus(), stroke);
}

void press(Control& control, const KeyStroke& stroke)
{
    pressInto(implOf(control).handle(), stroke);
}

void type(Control& control, const std::string& utf8)
{
    const std::wstring text = win32::toUtf16(utf8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        press(control, {Key::Character, c});
    }
}

void click(Button& button)
{
    // What a click makes the button tell its window.
    const HWND handle = implOf(button).handle();
    SendMessageW(GetParent(handle), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(handle), BN_CLICKED),
                 reinterpret_cast<LPARAM>(handle));
}

void click(MenuItem& item)
{
    choose(item);
}

std::string textInWindows1251(const RichEdit& editor)
{
    return win32::windows1251Of(win32::windowTextUtf16(implOf(editor).handle()));
}

void putText(RichEdit& editor, const std::string& utf8)
{
    // The edit control breaks lines at CR LF only.
    std::wstring text;
    for (const wchar_t unit : win32::toUtf16(utf8)) {
        if (unit == L'\n' && (text.empty() || text.back() != L'\r'))
            text += L'\r';
        text += unit;
    }
    SetWindowTextW(implOf(editor).handle(), text.c_str());
}

void copyAsAnotherProgram(const std::string& utf8)
{
    // The other program's window owns the clipboard from then on.
    static const HWND other = makeTopLevelWindow(L"TastorunTestOtherProgram", WS_OVERLAPPED);
    const std::wstring text = win32::toUtf16(utf8);
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    if (!OpenClipboard(other))
        return;
    EmptyClipboard();
    if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        CopyMemory(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
            GlobalFree(memory);
    }
    CloseClipboard();
}

bool isInsideClientArea(const Control& control)
{
    const HWND child = implOf(control).handle();
    const HWND parent = GetParent(child);
    RECT client{};
    RECT bounds{};
    GetClientRect(parent, &client);
    GetWindowRect(child, &bounds);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds.left >= client.left && bounds.top >= client.top && bounds.right <= client.right
        && bounds.bottom <= client.bottom;
}

TitleBarButtons titleBarButtonsOf(const Form& form)
{
    const LONG style = GetWindowLongW(formHandleOf(form), GWL_STYLE);
    return {(style & WS_MINIMIZEBOX) != 0, (style & WS_MAXIMIZEBOX) != 0};
}

} // namespace platform::test
