// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows program's in-process benchmarks, run under Wine by
// bench/wine_bench.py: the real main window (TForm1 on the Win32 back end)
// shown and started, its dialogs answered at once, the clock moved by hand,
// and each case timed beside its reference in the same run:
//
//   KeyPress     RichEdit1KeyPress at 1 KB, 64 KB and 1 MB, beside the same
//                handler working the count out from the whole text
//   Keystroke    a key sent to the editor (down, character, up), beside the
//                same editor with no handler, a plain EDIT control and a
//                RichEdit20W control holding the same text
//   TextLength   what the count reads, in the EDIT and the RichEdit control
//   Tick         Timer1Timer with nothing changed, beside an empty handler
//                through the same dispatcher, and as a timeout runs it
//   Save         Save As at 1 KB and 1 MB, beside the same bytes written
//                with WriteFile + FlushFileBuffers, WriteFile alone, and the
//                write path alone; the editor's text as the save reads it
//                (the control's own buffer) and as WM_GETTEXT copies it
//   WritePath    the write path's look-ups of the target, and its temporary
//                file made, closed and renamed over the target
//
//   tastorun_bench_win32.exe <results.json> [repetitions]
//
// Writes the medians and spreads (seconds a call) as JSON; exits non-zero
// when a case could not do its work. Nothing is asserted about the times.
#include "Timing.h"

#include "Report.h"
#include "Tastorun.h"

#include "ControlImpl.h"
#include "Dispatcher.h"
#include "EditorWidget.h"
#include "DiskCalls.h"
#include "FileWriter.h"
#include "TestSwitches.h"
#include "Utf16.h"
#include "platform/Application.h"

#include <windows.h>
#include <richedit.h>
#include <shellapi.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using bench::win32::Timing;
using Case = Timing::Case;

constexpr int kilobyte = 1024;
constexpr int megabyte = 1024 * 1024;

// Answers every dialog at once: the name prompt with a name, the save
// dialog with a file in a folder of the run's own, messages with their
// default; error boxes are counted.
class QuietDialogs final : public platform::DialogHost {
public:
    explicit QuietDialogs(std::wstring folder) : folder_(std::move(folder)) {}

    platform::DialogResult showMessage(const platform::MessageRequest& request) override
    {
        if (request.kind == platform::MessageKind::Error) {
            ++errorBoxes;
            lastError = request.text;
        }
        return platform::resultOf(request.defaultButton);
    }
    std::optional<std::string> showInputPrompt(const platform::InputRequest& request) override
    {
        if (request.caption == "Name")
            return std::string("Иван Петров");
        return request.defaultText;
    }
    std::optional<platform::SaveChoice> showSaveDialog(const platform::SaveRequest& request) override
    {
        return platform::SaveChoice{platform::win32::toUtf8(reportPath()), request.filterIndex};
    }

    std::wstring reportPath() const { return folder_ + L"\\report.txt"; }
    std::wstring otherPath() const { return folder_ + L"\\reference.txt"; }

    int errorBoxes = 0;
    std::string lastError;

private:
    std::wstring folder_;
};

class NullClipboard final : public platform::ClipboardBackend {
public:
    void clear() override {}
};

// Russian prose of exactly `units` UTF-16 units, in paragraphs of about 500
// characters ended by CR LF, as the edit control keeps them; the last
// paragraph, where typing goes on, 200 characters at any size over 400.
std::wstring prose(std::size_t units)
{
    static constexpr std::array<const wchar_t*, 24> words = {
        L"быстро", L"печатает", L"текст,", L"который", L"видит", L"на", L"экране", L"и",
        L"считает", L"знаки.", L"Каждое", L"утро", L"мы", L"пишем", L"письма", L"друзьям,",
        L"а", L"вечером", L"читаем", L"книги.", L"Скорость", L"растёт", L"с", L"практикой.",
    };
    std::wstring text;
    text.reserve(units + 32);
    std::size_t word = 0;
    std::size_t paragraph = 0;
    while (text.size() < units) {
        const std::wstring next = words[word % words.size()];
        word += 1 + (word / words.size()) % 5;
        text += next;
        paragraph += next.size() + 1;
        if (paragraph >= 500) {
            text += L"\r\n";
            paragraph = 0;
        } else {
            text += L' ';
        }
    }
    text.resize(units);
    if (!text.empty() && text.back() == L'\r')
        text.back() = L'.';
    return text;
}

std::wstring sampleText(std::size_t units)
{
    constexpr std::size_t lastParagraph = 200;
    if (units <= 2 * lastParagraph)
        return prose(units);
    return prose(units - lastParagraph - 2) + L"\r\n" + prose(lastParagraph);
}

// Handles the messages waiting (paints included), as the message loop
// does between two keys.
void settle()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

HWND editorHandle(const TForm1& form)
{
    return implOf(form.RichEdit1).handle();
}

platform::win32::EditorWidget& editorWidget(const TForm1& form)
{
    return static_cast<platform::win32::EditorWidget&>(implOf(form.RichEdit1));
}

LRESULT caretAtEnd(HWND control)
{
    SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    DWORD start = 0;
    SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<LRESULT>(start);
}

// Holds exactly `text`, the caret at its end.
void fill(HWND control, const std::wstring& text)
{
    SetWindowTextW(control, text.c_str());
    caretAtEnd(control);
    settle();
}

// Takes off what was typed after `end` (a caret position).
void trimTo(HWND control, LRESULT end)
{
    SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(end), -1);
    SendMessageW(control, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    caretAtEnd(control);
}

// One key as the keyboard gives it: "о" on a Russian layout (the J key).
void keystroke(HWND control)
{
    constexpr UINT key = 'J';
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    const auto down = static_cast<LPARAM>(1 | (scan << 16));
    SendMessageW(control, WM_KEYDOWN, key, down);
    SendMessageW(control, WM_CHAR, L'о', down);
    SendMessageW(control, WM_KEYUP, key, static_cast<LPARAM>(static_cast<UINT>(down) | 0xC0000000U));
}

std::wstring windowText(HWND control)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

struct Bench {
    Bench(TForm1& benchForm, QuietDialogs& benchDialogs, Timing& benchTiming, HWND plain, HWND rich)
        : form(benchForm), dialogs(benchDialogs), timing(benchTiming), plainEdit(plain), richEdit(rich)
    {
    }

    TForm1& form;
    QuietDialogs& dialogs;
    Timing& timing;
    HWND plainEdit = nullptr; // the system's EDIT control, no subclass
    HWND richEdit = nullptr;  // RichEdit20W, where riched20.dll is found

    HWND editor() const { return editorHandle(form); }

    // The state of a test under way with `units` of text in the editor.
    void startWith(std::size_t units)
    {
        form.Button1Click();
        ElapsedSeconds = 60;
        fill(editor(), sampleText(units));
    }

    // RichEdit1KeyPress as it would be if it worked the count out from the
    // whole text on every key: one per UTF-16 unit (CR LF is two).
    void keyPressCountingWholeText()
    {
        const std::wstring text = windowText(editor());
        std::int64_t count = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size())
                ++i;
            ++count;
        }
        form.Label1.setCaption(std::to_string(count));
        form.Label3.setCaption(std::to_string(charactersPerMinute(count, ElapsedSeconds)));
    }

    void keyPress()
    {
        for (const int size : {kilobyte, 64 * kilobyte, megabyte}) {
            startWith(static_cast<std::size_t>(size));
            const std::string label = std::to_string(size);
            const int batch = size >= 64 * kilobyte ? 20 : 2000;
            timing.group({
                Case{"KeyPress/Tastorun/" + label, 2000, [this] { form.RichEdit1KeyPress(); }, {}, {}, {}},
                Case{"KeyPress/WholeText/" + label, batch, [this] { keyPressCountingWholeText(); }, {}, {}, {}},
            });
            form.RichEdit1KeyPress();
            const std::string expected = std::to_string(GetWindowTextLengthW(editor()));
            if (form.Label1.caption() != expected)
                timing.fail("KeyPress at " + label + ": the count shown is " + form.Label1.caption() + ", not " + expected);
        }
    }

    // What the handler costs a key beyond the count: a figure's caption
    // set to a new number, and the part of that which tells screen readers.
    void captions()
    {
        startWith(kilobyte);
        std::int64_t shown = 0;
        const HWND label = implOf(form.Label1).handle();
        timing.group({
            Case{"Caption/NewNumber", 200, [this, &shown] { form.Label1.setCaption(std::to_string(++shown)); }, {}, [] { settle(); }, {}},
            Case{"Caption/NameChangeEvent", 200, [label] {
                NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, label, OBJID_CLIENT, CHILDID_SELF);
            }, {}, {}, {}},
            Case{"Caption/SetWindowText", 200, [label, &shown] {
                SetWindowTextW(label, std::to_wstring(++shown).c_str());
            }, {}, [] { settle(); }, {}},
        });
    }

    // Keys into the program's editor and into the references beside it,
    // each control shown alone while it is typed into and brought back to
    // its text after each batch; the program's editor has its handler
    // except in NoHandler.
    void keystrokes()
    {
        platform::win32::EditorWidget& widget = editorWidget(form);
        const std::function<void()> handler = widget.characterKey;
        std::vector<HWND> controls = {editor(), plainEdit};
        if (richEdit != nullptr)
            controls.push_back(richEdit);
        for (const int size : {kilobyte, megabyte}) {
            const std::wstring text = sampleText(static_cast<std::size_t>(size));
            startWith(static_cast<std::size_t>(size));
            for (HWND control : controls)
                if (control != editor())
                    fill(control, text);
            const std::string label = std::to_string(size);
            const int batch = size >= megabyte ? 4 : 64;
            struct Target {
                const char* name;
                HWND control;
                bool withHandler;
            };
            std::vector<Target> targets = {{"Tastorun", editor(), true}, {"NoHandler", editor(), false},
                                           {"PlainEdit", plainEdit, false}};
            if (richEdit != nullptr)
                targets.push_back({"RichEdit20W", richEdit, false});
            std::vector<Case> cases;
            for (const Target& target : targets) {
                auto end = std::make_shared<LRESULT>(-1);
                const std::string name = "Keystroke/" + std::string(target.name) + "/" + label;
                Case typed{name, batch, [control = target.control] { keystroke(control); }, {}, {}, {}};
                typed.before = [target, controls, &widget, handler, end] {
                    for (HWND control : controls)
                        ShowWindow(control, control == target.control ? SW_SHOWNA : SW_HIDE);
                    widget.characterKey = target.withHandler ? handler : std::function<void()>();
                    settle();
                    *end = caretAtEnd(target.control);
                };
                typed.after = [this, control = target.control, end, name, batch] {
                    if (caretAtEnd(control) != *end + batch)
                        timing.fail(name + ": the keys did not all reach the text");
                    trimTo(control, *end);
                    settle();
                };
                cases.push_back(std::move(typed));
            }
            timing.group(std::move(cases));
            for (HWND control : controls)
                if (control != editor())
                    fill(control, L"");
        }
        widget.characterKey = handler;
        for (HWND control : controls)
            ShowWindow(control, control == editor() ? SW_SHOWNA : SW_HIDE);
        settle();
    }

    void textLength()
    {
        const std::wstring text = sampleText(megabyte);
        fill(plainEdit, text);
        std::vector<Case> cases;
        cases.push_back(Case{"TextLength/Edit/" + std::to_string(megabyte), 2000,
                             [this] { benchmarkLength(SendMessageW(plainEdit, WM_GETTEXTLENGTH, 0, 0)); }, {}, {}, {}});
        // The program's editor, through the subclasses on it; and what
        // comctl32's subclass machinery asks the system for each message.
        startWith(megabyte);
        cases.push_back(Case{"TextLength/Tastorun/" + std::to_string(megabyte), 200,
                             [this] { benchmarkLength(SendMessageW(editor(), WM_GETTEXTLENGTH, 0, 0)); }, {}, {}, {}});
        cases.push_back(Case{"GetPropW", 200, [this] {
            benchmark(reinterpret_cast<LRESULT>(GetPropW(editor(), L"CC32SubclassInfo")));
        }, {}, {}, {}});
        if (richEdit != nullptr) {
            fill(richEdit, text);
            cases.push_back(Case{"TextLength/RichEdit20W/" + std::to_string(megabyte), 200, [this] {
                GETTEXTLENGTHEX ask{GTL_USECRLF | GTL_PRECISE | GTL_NUMCHARS, 1200};
                benchmarkLength(SendMessageW(richEdit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&ask), 0));
            }, {}, {}, {}});
        }
        timing.group(cases);
        for (Case& timed : cases) {
            if (timed.name == "GetPropW")
                continue;
            timed.once();
            if (lengthSeen_ != static_cast<LRESULT>(megabyte))
                timing.fail(timed.name + ": read " + std::to_string(lengthSeen_) + " units, not " + std::to_string(megabyte));
        }
        fill(plainEdit, L"");
        if (richEdit != nullptr)
            fill(richEdit, L"");
    }

    void benchmarkLength(LRESULT length) { lengthSeen_ = length; }
    void benchmark(LRESULT value) { sink_ = value; }

    void tick()
    {
        startWith(megabyte);
        std::int64_t calls = 0;
        const std::function<void()> empty = [&calls] { ++calls; };
        platform::Dispatcher& dispatcher = platform::errorBoxDispatcher();
        const std::int32_t secondsBefore = ElapsedSeconds;
        std::int64_t ticks = 0;
        form.Timer1.define(100, true);
        auto at = std::chrono::steady_clock::now();
        timing.group({
            Case{"Tick/Tastorun", 1000, [this, &ticks] { platform::fire(form.Timer1); ++ticks; }, {}, [] { settle(); }, {}},
            Case{"Tick/EmptyDispatch", 1000, [&dispatcher, &empty] { dispatcher.dispatch(empty); }, {}, {}, {}},
            Case{"Tick/FromTimeout", 1000, [this, &at, &ticks] {
                at += std::chrono::milliseconds(100);
                platform::catchUp(form.Timer1, at);
                ++ticks;
            }, {}, [] { settle(); }, {}},
        });
        if (form.Label2.caption() != std::to_string(ElapsedSeconds))
            timing.fail("Tick: the clock shows " + form.Label2.caption() + ", not " + std::to_string(ElapsedSeconds));
        if (ElapsedSeconds - secondsBefore < ticks / 10 - 2)
            timing.fail("Tick: the clock did not advance");
        if (calls == 0)
            timing.fail("Tick: the empty handler was not called");
    }

    // Save As through the menu command's handler, the dialog answered at once.
    bool saveOnce()
    {
        const int before = dialogs.errorBoxes;
        platform::errorBoxDispatcher().dispatch([this] { form.SaveAs1Click(); });
        return dialogs.errorBoxes == before;
    }

    static bool writeWithWin32(const std::wstring& path, const std::string& bytes, bool flush)
    {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0
               && written == bytes.size();
        if (flush)
            ok = FlushFileBuffers(file) != 0 && ok;
        return CloseHandle(file) != 0 && ok;
    }

    static std::string readFile(const std::wstring& path)
    {
        std::string bytes;
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return bytes;
        char buffer[65536];
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
            bytes.append(buffer, read);
        CloseHandle(file);
        return bytes;
    }

    // Where the write path's time goes beyond the write and the flush:
    // what it asks about the target before writing, and the temporary
    // file's making, closing and renaming over the target.
    void writePathSteps()
    {
        namespace disk = platform::disk;
        const std::wstring target = dialogs.otherPath();
        if (!writeWithWin32(target, "earlier\r\n", false)) {
            timing.fail("WritePath: no file to replace");
            return;
        }
        const disk::Path path = disk::pathOf(platform::win32::toUtf8(target));
        const disk::Path folder = path.parent_path();
        bool failed = false;
        timing.group({
            Case{"WritePath/Lookups", 20, [&] {
                failed |= disk::isSymlink(path) || disk::kindOf(path) != disk::Kind::Regular
                       || disk::isWriteProtected(path) || !disk::existsAsEntry(path);
            }, {}, {}, {}},
            // Each of them alone.
            Case{"WritePath/IsSymlink", 20, [&] { failed |= disk::isSymlink(path); }, {}, {}, {}},
            Case{"WritePath/KindOf", 20, [&] { failed |= disk::kindOf(path) != disk::Kind::Regular; }, {}, {}, {}},
            Case{"WritePath/IsWriteProtected", 20, [&] { failed |= disk::isWriteProtected(path); }, {}, {}, {}},
            Case{"WritePath/TemporaryAndRename", 20, [&] {
                std::optional<disk::Temporary> temporary = disk::createTemporary(folder, ".tastorun-");
                if (temporary)
                    temporary->file.finishTemporary();
                failed |= !temporary || !temporary->file.close()
                       || disk::rename(temporary->path, path) != disk::RenameError::None;
            }, {}, {}, {}},
            // The same with the temporary file's attributes taken off by
            // its name, after it was closed.
            Case{"WritePath/TemporaryAndRenameByName", 20, [&] {
                std::optional<disk::Temporary> temporary = disk::createTemporary(folder, ".tastorun-");
                failed |= !temporary || !temporary->file.close()
                       || disk::rename(temporary->path, path) != disk::RenameError::None;
            }, {}, {}, {}},
            // Its parts: the temporary file alone (made, closed, removed),
            // and renamed by the system call alone, its hidden and
            // temporary attributes left on it.
            Case{"WritePath/TemporaryAlone", 20, [&] {
                std::optional<disk::Temporary> temporary = disk::createTemporary(folder, ".tastorun-");
                failed |= !temporary || !temporary->file.close() || !disk::remove(temporary->path);
            }, {}, {}, {}},
            Case{"WritePath/TemporaryAndMoveFileEx", 20, [&] {
                std::optional<disk::Temporary> temporary = disk::createTemporary(folder, ".tastorun-");
                failed |= !temporary || !temporary->file.close()
                       || !MoveFileExW(temporary->path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
            }, {}, {}, {}},
        });
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (failed)
            timing.fail("WritePath: a step failed");
    }

    void save()
    {
        for (const int size : {kilobyte, megabyte}) {
            startWith(static_cast<std::size_t>(size));
            const std::string label = std::to_string(size);
            if (!saveOnce()) {
                timing.fail("Save at " + label + ": " + dialogs.lastError);
                continue;
            }
            const std::string bytes = readFile(dialogs.reportPath());
            if (bytes.size() < static_cast<std::size_t>(size)) {
                timing.fail("Save at " + label + ": the report has " + std::to_string(bytes.size()) + " bytes");
                continue;
            }
            const std::wstring other = dialogs.otherPath();
            const std::string otherUtf8 = platform::win32::toUtf8(other);
            bool failed = false;
            std::size_t built = 0;
            timing.group({
                Case{"Save/Tastorun/" + label, 1, [this, &failed] { failed |= !saveOnce(); }, {}, {}, {}},
                Case{"Save/WriteFileFlush/" + label, 1, [&] { failed |= !writeWithWin32(other, bytes, true); }, {}, {}, {}},
                Case{"Save/WriteFile/" + label, 1, [&] { failed |= !writeWithWin32(other, bytes, false); }, {}, {}, {}},
                Case{"Save/WriteFileSafely/" + label, 1, [&] { platform::writeFileSafely(otherUtf8, bytes); }, {}, {}, {}},
                // Where the rest of the save's time goes.
                Case{"Save/BuildOnly/" + label, 1, [this, &built] {
                    built = 0;
                    resultReport(form).writeTo([&built](std::string_view part) { built += part.size(); });
                }, {}, {}, {}},
                Case{"Save/EditorText/" + label, 1, [this, &built] {
                    editorWidget(form).readText([&built](std::wstring_view text) { built = text.size(); });
                }, {}, {}, {}},
                Case{"Save/EditorTextCopied/" + label, 1, [this, &built] { built = editorWidget(form).textUtf16().size(); }, {}, {}, {}},
            });
            if (built < static_cast<std::size_t>(size))
                timing.fail("Save at " + label + ": the report built is too short");
            if (failed)
                timing.fail("Save at " + label + ": a write failed: " + dialogs.lastError);
            if (readFile(dialogs.reportPath()) != bytes)
                timing.fail("Save at " + label + ": the report changed between saves");
        }
    }

private:
    LRESULT lengthSeen_ = -1;
    volatile LRESULT sink_ = 0;
};

HWND referenceControl(const TForm1& form, const wchar_t* windowClass)
{
    const HWND editor = editorHandle(form);
    RECT bounds{};
    GetWindowRect(editor, &bounds);
    MapWindowPoints(nullptr, GetParent(editor), reinterpret_cast<POINT*>(&bounds), 2);
    const HWND control = CreateWindowExW(
        WS_EX_CLIENTEDGE, windowClass, L"",
        WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL, bounds.left, bounds.top,
        bounds.right - bounds.left, bounds.bottom - bounds.top, GetParent(editor), nullptr,
        GetModuleHandleW(nullptr), nullptr);
    if (control == nullptr)
        return nullptr;
    SendMessageW(control, WM_SETFONT, static_cast<WPARAM>(SendMessageW(editor, WM_GETFONT, 0, 0)), FALSE);
    SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
    SendMessageW(control, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    return control;
}

std::wstring runFolder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"tastorun-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void removeFolder(const std::wstring& folder)
{
    for (const wchar_t* name : {L"\\report.txt", L"\\reference.txt"})
        DeleteFileW((folder + name).c_str());
    RemoveDirectoryW(folder.c_str());
}

} // namespace

int main()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 2) {
        std::fprintf(stderr, "usage: tastorun_bench_win32 <results.json> [repetitions]\n");
        return 2;
    }
    const std::wstring out = arguments[1];
    const int repetitions = count > 2 ? _wtoi(arguments[2]) : 10;
    LocalFree(arguments);

    const std::wstring folder = runFolder();
    Timing timing(repetitions);
    {
        platform::Application application;
        application.setTitle("Tastorun");
        platform::setTimersDrivenByHand(true);
        auto quiet = std::make_unique<QuietDialogs>(folder);
        QuietDialogs& dialogs = *quiet;
        platform::setDialogHost(std::move(quiet));
        platform::setClipboardBackend(std::make_unique<NullClipboard>());

        TForm1& form = application.createForm<TForm1>();
        form.show();
        // Its first activation asks for the name, which QuietDialogs answers.
        const ULONGLONG deadline = GetTickCount64() + 10000;
        while (UserName.empty() && GetTickCount64() < deadline) {
            settle();
            Sleep(1);
        }
        if (UserName.empty()) {
            timing.fail("the main window was never activated");
        } else {
            LoadLibraryW(L"riched20.dll");
            Bench bench{form, dialogs, timing, referenceControl(form, L"EDIT"),
                        referenceControl(form, L"RichEdit20W")};
            if (bench.plainEdit == nullptr)
                timing.fail("no EDIT control could be made");
            else {
                bench.keyPress();
                bench.captions();
                bench.keystrokes();
                bench.textLength();
                bench.tick();
                bench.save();
                bench.writePathSteps();
            }
        }
    }
    removeFolder(folder);

    const std::string json = timing.json();
    const HANDLE file = CreateFileW(out.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (file == INVALID_HANDLE_VALUE
        || !WriteFile(file, json.data(), static_cast<DWORD>(json.size()), &written, nullptr)) {
        std::fprintf(stderr, "could not write the results\n");
        return 1;
    }
    CloseHandle(file);
    return timing.failed() ? 1 : 0;
}
