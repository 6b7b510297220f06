// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' eyes and hands inside a Wine prefix: a console program that
// reads commands from standard input, one a line (UTF-8, fields split by
// tabs), and answers each with zero or more lines followed by a line "."
// (or "!" and a reason when the command failed); within a field, a
// backslash, tab, CR or LF is written as \\, \t, \r or \n. One probe serves a whole
// test script, so that a look at a window costs a pipe round trip rather
// than a Wine start-up.
//
//   windows                  every visible top-level window:
//                            hwnd pid class title
//   controls HWND            the window's controls, depth first:
//                            hwnd class id visible enabled text
//   text HWND                the window's text (WM_GETTEXT)
//   settext HWND TEXT        WM_SETTEXT (TEXT may be "@N": N letters "a")
//   click HWND               BM_CLICK, posted: a sent one would wait while
//                            the modal loop it opens runs
//   command HWND ID          WM_COMMAND ID, posted (a menu command)
//   rect HWND                the window's rectangle and its client size:
//                            left top right bottom width height
//   focus                    the control with the keyboard focus of the
//                            foreground window's thread: hwnd class
//   clip-set TEXT            another Windows program copies TEXT
//   clip-get                 the clipboard's text ("" with "empty")
//   clip-count               CountClipboardFormats()
//   clip-wait-empty MS       after clip-set: microseconds until the
//                            clipboard holds no text or an empty one, or
//                            "timeout"
//   clip-keep TEXT MS        copies TEXT again whenever the clipboard is
//                            emptied, for MS milliseconds; says "ready"
//                            (a whole answer), and at the end how many
//                            copies it made
//   clip-hold MS EVERY FOR   holds the clipboard open for MS milliseconds
//                            every EVERY milliseconds, for FOR
//                            milliseconds in all; says "ready" (a whole
//                            answer) once it first holds it, and at the
//                            end how many times it held it
//   ink HWND                 how many pixels of the window's client area,
//                            as it is on the screen, are dark (text)
//   memory HWND              the working set and the private bytes of the
//                            window's process
//   chars HWND CH N          sends WM_CHAR CH N times and answers the
//                            microseconds it took
//
// HWNDs are printed and read as decimal numbers; they are the same in every
// process of the prefix, 32- or 64-bit.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Fields = std::vector<std::wstring>;

std::wstring fromUtf8(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(),
                                           static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        length);
    return text;
}

std::string toUtf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                        length, nullptr, nullptr);
    return bytes;
}

// A field of an answer: backslash, tab, CR and LF written as \\, \t, \r
// and \n, which would otherwise split it.
std::wstring escaped(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'\t': out += L"\\t"; break;
        case L'\r': out += L"\\r"; break;
        case L'\n': out += L"\\n"; break;
        default: out += c;
        }
    }
    return out;
}

class Output {
public:
    void line(const std::wstring& text) { buffer_ += toUtf8(text) + "\n"; }
    void done() { finish("."); }
    void fail(const std::wstring& why) { finish("! " + toUtf8(escaped(why))); }

private:
    void finish(const std::string& last)
    {
        buffer_ += last + "\n";
        std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        std::fflush(stdout);
        buffer_.clear();
    }
    std::string buffer_;
};

std::wstring number(unsigned long long value) { return std::to_wstring(value); }
std::wstring signedNumber(long value) { return std::to_wstring(value); }

std::wstring handleText(HWND window)
{
    return number(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
}

HWND handle(const std::wstring& text)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::wcstoull(text.c_str(), nullptr, 10)));
}

std::wstring className(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// WM_GETTEXT with a time limit, so that a hung window fails the command
// instead of the probe.
bool windowText(HWND window, std::wstring& text)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return false;
    std::wstring buffer(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied))
        return false;
    buffer.resize(copied);
    text = buffer;
    return true;
}

BOOL CALLBACK listTopLevel(HWND window, LPARAM data)
{
    if (!IsWindowVisible(window))
        return TRUE;
    auto& out = *reinterpret_cast<Output*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    std::wstring title;
    windowText(window, title);
    out.line(handleText(window) + L"\t" + number(pid) + L"\t" + escaped(className(window)) + L"\t" +
             escaped(title));
    return TRUE;
}

BOOL CALLBACK listChild(HWND window, LPARAM data)
{
    auto& out = *reinterpret_cast<Output*>(data);
    std::wstring text;
    windowText(window, text);
    out.line(handleText(window) + L"\t" + escaped(className(window)) + L"\t" +
             number(static_cast<unsigned long long>(GetDlgCtrlID(window))) + L"\t" +
             (IsWindowVisible(window) ? L"1" : L"0") + L"\t" +
             (IsWindowEnabled(window) ? L"1" : L"0") + L"\t" + escaped(text));
    return TRUE;
}

bool openClipboard()
{
    // Another program (the one under test) may hold it for a moment.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(10);
    }
    return false;
}

// Copies the text; with onlyIfEmpty, only where the clipboard holds no
// format once the probe has it open, as a program that puts its last copy
// back decides: another program's emptying and filling it again, seen from
// outside between the two (Wine tells of the emptying at once), is no empty
// clipboard.
bool copyText(const std::wstring& text, bool onlyIfEmpty = false)
{
    if (!openClipboard())
        return false;
    if (onlyIfEmpty && CountClipboardFormats() != 0) {
        CloseClipboard();
        return false;
    }
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool copied = false;
    if (memory) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!copied)
            GlobalFree(memory);
    }
    CloseClipboard();
    return copied;
}

// No text on the clipboard, or an empty one: what a paste then inserts is
// nothing. A clipboard another program holds open is taken as not empty.
bool holdsNoText()
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT))
        return true;
    if (!OpenClipboard(nullptr))
        return false;
    bool empty = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        empty = *static_cast<const wchar_t*>(GlobalLock(data)) == L'\0';
        GlobalUnlock(data);
    }
    CloseClipboard();
    return empty;
}

// Copies again each time the clipboard is emptied, as a clipboard manager
// that takes it straight back would, for the given milliseconds.
void keepCopying(const std::wstring& text, DWORD milliseconds, Output& out)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"probe clipboard keeper", 0, 0, 0, 0, 0,
                                  HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window || !AddClipboardFormatListener(window)) {
        out.fail(L"cannot listen to the clipboard");
        return;
    }
    copyText(text);
    out.line(L"ready");
    out.done();
    unsigned long copies = 0;
    const DWORD start = GetTickCount();
    for (DWORD elapsed = 0; elapsed < milliseconds; elapsed = GetTickCount() - start) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_CLIPBOARDUPDATE || message.hwnd == window) {
                if (CountClipboardFormats() == 0 && copyText(text, true))
                    ++copies;
            }
            DispatchMessageW(&message);
        }
    }
    RemoveClipboardFormatListener(window);
    DestroyWindow(window);
    out.line(L"copies\t" + number(copies));
    out.done();
}

// The pixels of the window's client area as they are shown, read back
// through a screen DC: how many are darker than mid-grey.
bool darkPixels(HWND window, unsigned long long& dark)
{
    RECT client{};
    if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0)
        return false;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const bool copied = bitmap != nullptr && SelectObject(memory, bitmap) != nullptr
                     && BitBlt(memory, 0, 0, client.right, client.bottom, screen, origin.x,
                               origin.y, SRCCOPY);
    dark = 0;
    if (copied) {
        GdiFlush();
        const auto* pixel = static_cast<const unsigned char*>(bits);
        const auto count = static_cast<size_t>(client.right) * static_cast<size_t>(client.bottom);
        for (size_t i = 0; i < count; ++i, pixel += 4)
            if (pixel[0] + pixel[1] + pixel[2] < 3 * 128)
                ++dark;
    }
    DeleteDC(memory);
    if (bitmap)
        DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
    return copied;
}

// Holds the clipboard open again and again, as a clipboard manager or a
// remote-desktop client does while it reads a copy.
void holdOpen(DWORD hold, DWORD every, DWORD total, Output& out)
{
    unsigned long holds = 0;
    const DWORD start = GetTickCount();
    for (DWORD at = 0; at < total; at += every) {
        const DWORD now = GetTickCount() - start;
        if (now < at)
            Sleep(at - now);
        if (!openClipboard()) {
            out.fail(L"cannot open the clipboard");
            return;
        }
        if (holds++ == 0) {
            out.line(L"ready");
            out.done();
        }
        Sleep(hold);
        CloseClipboard();
        if (every == 0)
            break;
    }
    out.line(L"holds\t" + number(holds));
    out.done();
}

long long microsecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

void run(const Fields& f, Output& out)
{
    const std::wstring& name = f[0];
    static const std::pair<const wchar_t*, size_t> fieldsWanted[] = {
        {L"windows", 0},  {L"controls", 1},   {L"text", 1},      {L"settext", 2},
        {L"click", 1},    {L"command", 2},    {L"rect", 1},      {L"focus", 0},
        {L"clip-set", 1}, {L"clip-get", 0},   {L"clip-count", 0}, {L"clip-wait-empty", 2},
        {L"clip-keep", 2}, {L"clip-hold", 3}, {L"chars", 3},     {L"memory", 1},
        {L"ink", 1}};
    bool known = false;
    for (const auto& [command, count] : fieldsWanted) {
        if (name == command) {
            if (f.size() < count + 1)
                return out.fail(name + L" needs " + number(count) + L" fields");
            known = true;
        }
    }
    if (!known)
        return out.fail(L"unknown command " + name);
    if (name == L"windows") {
        EnumWindows(listTopLevel, reinterpret_cast<LPARAM>(&out));
        out.done();
    } else if (name == L"controls") {
        HWND window = handle(f[1]);
        if (!IsWindow(window))
            return out.fail(L"no such window");
        EnumChildWindows(window, listChild, reinterpret_cast<LPARAM>(&out));
        out.done();
    } else if (name == L"text") {
        std::wstring text;
        if (!windowText(handle(f[1]), text))
            return out.fail(L"no answer to WM_GETTEXT");
        out.line(escaped(text));
        out.done();
    } else if (name == L"settext") {
        std::wstring text = f[2];
        if (text.size() > 1 && text[0] == L'@')
            text = std::wstring(static_cast<size_t>(std::wcstoull(text.c_str() + 1, nullptr, 10)), L'a');
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(handle(f[1]), WM_SETTEXT, 0,
                                 reinterpret_cast<LPARAM>(text.c_str()), 0, 30000, &result))
            return out.fail(L"no answer to WM_SETTEXT");
        out.done();
    } else if (name == L"click") {
        if (!PostMessageW(handle(f[1]), BM_CLICK, 0, 0))
            return out.fail(L"PostMessage failed");
        out.done();
    } else if (name == L"command") {
        const auto id = static_cast<WPARAM>(std::wcstoul(f[2].c_str(), nullptr, 10));
        if (!PostMessageW(handle(f[1]), WM_COMMAND, id, 0))
            return out.fail(L"PostMessage failed");
        out.done();
    } else if (name == L"rect") {
        RECT frame{}, client{};
        if (!GetWindowRect(handle(f[1]), &frame) || !GetClientRect(handle(f[1]), &client))
            return out.fail(L"no such window");
        out.line(signedNumber(frame.left) + L"\t" +
                 signedNumber(frame.top) + L"\t" +
                 signedNumber(frame.right) + L"\t" +
                 signedNumber(frame.bottom) + L"\t" +
                 signedNumber(client.right) + L"\t" +
                 signedNumber(client.bottom));
        out.done();
    } else if (name == L"focus") {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(0, &info) || !info.hwndFocus)
            return out.fail(L"no focus");
        out.line(handleText(info.hwndFocus) + L"\t" + escaped(className(info.hwndFocus)));
        out.done();
    } else if (name == L"clip-set") {
        if (!copyText(f[1]))
            return out.fail(L"cannot copy");
        out.done();
    } else if (name == L"clip-get") {
        if (!openClipboard())
            return out.fail(L"cannot open the clipboard");
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        if (data) {
            out.line(L"text\t" + escaped(static_cast<const wchar_t*>(GlobalLock(data))));
            GlobalUnlock(data);
        } else {
            out.line(L"empty");
        }
        CloseClipboard();
        out.done();
    } else if (name == L"clip-count") {
        out.line(number(static_cast<unsigned long long>(CountClipboardFormats())));
        out.done();
    } else if (name == L"clip-wait-empty") {
        const long long limit = std::wcstoll(f[2].c_str(), nullptr, 10) * 1000;
        const auto start = std::chrono::steady_clock::now();
        if (!copyText(f[1]))
            return out.fail(L"cannot copy");
        // The clipboard is opened to read it only once it has changed: a
        // probe holding it open every millisecond would keep the program
        // under test from emptying it.
        const DWORD copied = GetClipboardSequenceNumber();
        for (;;) {
            const long long elapsed = microsecondsSince(start);
            if (GetClipboardSequenceNumber() != copied && holdsNoText()) {
                out.line(number(static_cast<unsigned long long>(elapsed)));
                break;
            }
            if (elapsed > limit) {
                out.line(L"timeout");
                break;
            }
            Sleep(1);
        }
        out.done();
    } else if (name == L"clip-keep") {
        keepCopying(f[1], static_cast<DWORD>(std::wcstoul(f[2].c_str(), nullptr, 10)), out);
    } else if (name == L"clip-hold") {
        holdOpen(static_cast<DWORD>(std::wcstoul(f[1].c_str(), nullptr, 10)),
                 static_cast<DWORD>(std::wcstoul(f[2].c_str(), nullptr, 10)),
                 static_cast<DWORD>(std::wcstoul(f[3].c_str(), nullptr, 10)), out);
    } else if (name == L"ink") {
        unsigned long long dark = 0;
        if (!darkPixels(handle(f[1]), dark))
            return out.fail(L"cannot read the window's pixels");
        out.line(number(dark));
        out.done();
    } else if (name == L"memory") {
        DWORD pid = 0;
        GetWindowThreadProcessId(handle(f[1]), &pid);
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        const bool read = process && K32GetProcessMemoryInfo(
            process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
        if (process)
            CloseHandle(process);
        if (!read)
            return out.fail(L"cannot read the process's memory figures");
        out.line(number(counters.WorkingSetSize) + L"\t" + number(counters.PrivateUsage));
        out.done();
    } else if (name == L"chars") {
        HWND window = handle(f[1]);
        const auto character = static_cast<WPARAM>(f[2].empty() ? L'a' : f[2][0]);
        const unsigned long count = std::wcstoul(f[3].c_str(), nullptr, 10);
        const auto start = std::chrono::steady_clock::now();
        for (unsigned long i = 0; i < count; ++i)
            SendMessageW(window, WM_CHAR, character, 1);
        out.line(number(static_cast<unsigned long long>(microsecondsSince(start))));
        out.done();
    }
}

} // namespace

int wmain()
{
    Output out;
    std::string line;
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Fields fields;
        const std::wstring text = fromUtf8(line);
        size_t begin = 0;
        for (;;) {
            const size_t tab = text.find(L'\t', begin);
            fields.push_back(text.substr(begin, tab - begin));
            if (tab == std::wstring::npos)
                break;
            begin = tab + 1;
        }
        run(fields, out);
        line.clear();
    }
    return 0;
}
