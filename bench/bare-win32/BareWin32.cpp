// SPDX-License-Identifier: GPL-3.0-or-later
// The least a Win32 program can do what Tastorun does at start-up, as
// bench/bare does it with Qt: a main window titled "Bare" (an edit control
// filling it, a small menu) that asks for a name in a modal prompt titled
// "Name" the first time it becomes active, and a 100 ms timer emptying the
// clipboard. The Wine benchmarks measure Tastorun's start-up and working
// set against it, and type into its editor for the reference key cost.
//
// With TASTORUN_BARE_WINDOW_ONLY set in the environment it is the window
// alone, with neither the prompt nor the clearing: the wine session's own
// check types into its editor and copies through the clipboard.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace {

constexpr UINT_PTR clearingTimer = 1;
constexpr UINT askForNameMessage = WM_APP + 1;
constexpr WORD exitCommand = 100;
constexpr int promptEditId = 200;

HWND editor = nullptr;
bool windowOnly = false;
bool asked = false;

// A dialog template in memory: the prompt's caption, its text, the name
// field and OK and Cancel, in dialog units and the system's message font.
class PromptTemplate {
public:
    PromptTemplate()
    {
        header(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 4, 180, 62);
        text(L"Name");
        word(8);
        text(L"MS Shell Dlg");
        item(SS_LEFT, 7, 7, 166, 9, 0xFFFF, 0x0082, L"Введите Ваше имя:");
        item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 19, 166, 12, promptEditId, 0x0081,
             L"Иван Петров");
        item(BS_DEFPUSHBUTTON | WS_TABSTOP, 69, 40, 50, 14, IDOK, 0x0080, L"OK");
        item(BS_PUSHBUTTON | WS_TABSTOP, 123, 40, 50, 14, IDCANCEL, 0x0080, L"Cancel");
    }
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void word(std::uint16_t value) { words_.push_back(value); }
    void dword(DWORD value)
    {
        word(static_cast<std::uint16_t>(value & 0xFFFF));
        word(static_cast<std::uint16_t>(value >> 16));
    }
    void text(const wchar_t* value)
    {
        for (; *value != L'\0'; ++value)
            word(static_cast<std::uint16_t>(*value));
        word(0);
    }
    void align()
    {
        if (words_.size() % 2 != 0)
            word(0);
    }
    void header(DWORD style, std::uint16_t items, short width, short height)
    {
        dword(style);
        dword(0);
        word(items);
        word(0);
        word(0);
        word(static_cast<std::uint16_t>(width));
        word(static_cast<std::uint16_t>(height));
        word(0); // no menu
        word(0); // the dialog class
    }
    void item(DWORD style, short x, short y, short width, short height, int id,
              std::uint16_t windowClass, const wchar_t* caption)
    {
        align();
        dword(WS_CHILD | WS_VISIBLE | style);
        dword(0);
        word(static_cast<std::uint16_t>(x));
        word(static_cast<std::uint16_t>(y));
        word(static_cast<std::uint16_t>(width));
        word(static_cast<std::uint16_t>(height));
        word(static_cast<std::uint16_t>(id));
        word(0xFFFF);
        word(windowClass);
        text(caption);
        word(0); // no creation data
    }

    std::vector<std::uint16_t> words_;
};

INT_PTR CALLBACK promptProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageW(dialog, promptEditId, EM_SETSEL, 0, -1);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void emptyClipboard(HWND window)
{
    if (!OpenClipboard(window))
        return;
    // Emptying an empty clipboard would make Wine a new owner on the X
    // server every time.
    if (CountClipboardFormats() > 0)
        EmptyClipboard();
    CloseClipboard();
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        editor = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
                                 0, 0, 0, 0, window, nullptr,
                                 reinterpret_cast<CREATESTRUCTW*>(lParam)->hInstance, nullptr);
        // Room for the megabyte the benchmarks put into it.
        SendMessageW(editor, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
        if (!windowOnly)
            SetTimer(window, clearingTimer, 100, nullptr);
        return 0;
    case WM_ACTIVATE:
        // Asked once the activation is complete, the prompt's own loop
        // running outside it.
        if (LOWORD(wParam) != WA_INACTIVE && !windowOnly && !asked) {
            asked = true;
            PostMessageW(window, askForNameMessage, 0, 0);
        }
        break;
    case askForNameMessage: {
        static const PromptTemplate prompt;
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), prompt.get(), window, promptProcedure, 0);
        SetFocus(editor);
        return 0;
    }
    case WM_TIMER:
        if (wParam == clearingTimer)
            emptyClipboard(window);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == exitCommand && lParam == 0)
            DestroyWindow(window);
        return 0;
    case WM_SIZE:
        MoveWindow(editor, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(editor);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HMENU fileMenu()
{
    const HMENU bar = CreateMenu();
    const HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, exitCommand, L"Выход");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"Файл");
    return bar;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    windowOnly = GetEnvironmentVariableW(L"TASTORUN_BARE_WINDOW_ONLY", nullptr, 0) > 0;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"TastorunBareWindow";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Bare", WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 617, 400, nullptr, fileMenu(),
                                  instance, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
