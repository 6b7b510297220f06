// SPDX-License-Identifier: GPL-3.0-or-later
// Win32 only: the program's dialogs as the Windows back end shows them, with
// keys that come through the dialog's own message loop as the keyboard's
// would: there the dialog manager (IsDialogMessage) moves the focus with Tab,
// makes a focused button the one Enter presses, and takes Enter. And
// commands posted to the main window while a dialog is up. Qt's dialogs are
// tested on their own (DialogWindowsTest.cpp).
#include "FormFixture.h"
#include "TestClipboard.h"
#include "TestHooks.h"
#include "TestSwitches.h"
#include "Tastorun.h"

#include "ControlImpl.h"

#include "platform/Application.h"
#include "platform/MessageDialog.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One thing a person (or another program) does while a dialog is up.
struct Step {
    enum Kind { Key, Character, PostToMainWindow } kind;
    WPARAM wParam;
    LPARAM lParam = 0;
};

Step key(UINT virtualKey) { return {Step::Key, virtualKey}; }
Step character(wchar_t c) { return {Step::Character, c}; }

BOOL CALLBACK findDialogShowing(HWND window, LPARAM result)
{
    wchar_t name[16]{};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) == L"#32770" && IsWindowVisible(window) && IsWindowEnabled(window)) {
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
    }
    return TRUE;
}

// The enabled dialog of this thread that is showing, if any.
HWND dialogShowing()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findDialogShowing, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::wstring textOf(HWND window)
{
    wchar_t text[64]{};
    GetWindowTextW(window, text, 64);
    return text;
}

// The steps, one each time the dialogs' message loop takes a timer message,
// so that each comes after what the one before it caused; once they are
// done every dialog still up is sent Esc. Each key goes to the control with
// the focus, as a posted message the loop takes.
class DialogScript {
public:
    DialogScript(std::vector<Step> steps, HWND mainWindow)
        : steps_(std::move(steps)), mainWindow_(mainWindow)
    {
        running = this;
        timer_ = SetTimer(nullptr, 0, 15, &DialogScript::tick);
    }
    ~DialogScript()
    {
        KillTimer(nullptr, timer_);
        running = nullptr;
    }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    bool done() const { return next_ == steps_.size(); }
    // The text of the control that had the focus when Enter was posted.
    const std::wstring& focusAtEnter() const { return focusAtEnter_; }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (running != nullptr)
            running->step();
    }

    void step()
    {
        const HWND dialog = dialogShowing();
        if (dialog == nullptr)
            return;
        HWND focus = GetFocus();
        if (focus == nullptr || !IsChild(dialog, focus))
            focus = dialog;
        if (done()) {
            // Esc, and the close box for a dialog that kept it.
            post(focus, key(VK_ESCAPE));
            if (++ticksAfter_ % 20 == 0)
                PostMessageW(dialog, WM_CLOSE, 0, 0);
            return;
        }
        const Step& now = steps_[next_++];
        if (now.kind == Step::PostToMainWindow) {
            PostMessageW(mainWindow_, WM_COMMAND, now.wParam, now.lParam);
            return;
        }
        if (now.kind == Step::Key && now.wParam == VK_RETURN)
            focusAtEnter_ = textOf(focus);
        post(focus, now);
    }

    static void post(HWND window, const Step& step)
    {
        if (step.kind == Step::Character) {
            PostMessageW(window, WM_CHAR, step.wParam, 1);
            return;
        }
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(step.wParam), MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(window, WM_KEYDOWN, step.wParam, 1 | scan);
        PostMessageW(window, WM_KEYUP, step.wParam, 1 | scan | 3L << 30);
    }

    static inline DialogScript* running = nullptr;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    HWND mainWindow_;
    UINT_PTR timer_ = 0;
    int ticksAfter_ = 0;
    std::wstring focusAtEnter_;
};

class NativeDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        platform::test::useTheBackEndsDialogs();
        platform::setClipboardBackend(std::make_unique<TestClipboard>());
        form = std::make_unique<TForm1>();
    }

    void TearDown() override { form.reset(); }

    HWND mainWindow() const { return GetAncestor(implOf(form->Button1).handle(), GA_ROOT); }

    // Shows the window; steps for the name prompt its first activation
    // brings up.
    void openWith(std::vector<Step> steps)
    {
        const DialogScript script(std::move(steps), mainWindow());
        ASSERT_TRUE(platform::test::showAndActivate(*form));
        EXPECT_TRUE(script.done());
    }

    void open() { openWith({key(VK_RETURN)}); }

    // The menu bar's command with this caption.
    UINT commandOf(const std::wstring& caption) const
    {
        const HMENU bar = GetMenu(mainWindow());
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            wchar_t text[64]{};
            GetMenuStringW(bar, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            if (caption == text)
                return GetMenuItemID(bar, i);
        }
        return 0;
    }

    std::unique_ptr<TForm1> form;
};

// Enter on a button that Tab gave the focus presses that button, not the
// one that was the default: every dialog of the program with a second
// button, reached with Tab alone.
struct FocusedButtonCase {
    const char* name;
    std::vector<Step> steps;
    std::wstring focused; // the button Tab reaches
    // The command that brings the dialog up once the window is open; none:
    // the window's first activation.
    std::function<void(TForm1&)> command;
    std::function<void(TForm1&)> check;
};

void PrintTo(const FocusedButtonCase& row, std::ostream* out) { *out << row.name; }

class FocusedButton : public NativeDialogs, public ::testing::WithParamInterface<FocusedButtonCase> {};

TEST_P(FocusedButton, EnterPressesIt)
{
    const FocusedButtonCase& row = GetParam();
    const int terminations = platform::terminateRequests(platform::Application::instance());
    if (row.command) {
        open();
        platform::test::click(form->Button1); // a test under way, for New to end
    }
    const DialogScript script(row.steps, mainWindow());
    if (row.command)
        row.command(*form);
    else
        ASSERT_TRUE(platform::test::showAndActivate(*form));
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.focusAtEnter(), row.focused);
    row.check(*form);
    EXPECT_EQ(platform::terminateRequests(platform::Application::instance()), terminations);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FocusedButton,
    ::testing::Values(
        // The field's text replaced, then Cancel: the name stays the default.
        FocusedButtonCase{"NamePromptCancel", {character(L'x'), key(VK_TAB), key(VK_TAB), key(VK_RETURN)}, L"Cancel",
                          {}, [](TForm1&) { EXPECT_EQ(UserName, "Иван Петров"); }},
        FocusedButtonCase{"FolderPromptCancel", {character(L'x'), key(VK_TAB), key(VK_TAB), key(VK_RETURN)}, L"Cancel",
                          [](TForm1& f) { platform::test::click(f.Options); },
                          [](TForm1& f) { EXPECT_EQ(f.SaveDialog1.initialDir(), "c:"); }},
        // OK would end the program (after the question whether to save).
        FocusedButtonCase{"ExitQuestionCancel", {key(VK_TAB), key(VK_RETURN)}, L"Cancel",
                          [](TForm1& f) { platform::test::click(f.Exit1); }, [](TForm1&) {}},
        // Yes would end the test under way.
        FocusedButtonCase{"NewQuestionNo", {key(VK_TAB), key(VK_RETURN)}, L"&No",
                          [](TForm1& f) { platform::test::click(f.New1); },
                          [](TForm1& f) {
                              EXPECT_EQ(Running, 1);
                              EXPECT_FALSE(f.RichEdit1.isReadOnly());
                          }}),
    [](const ::testing::TestParamInfo<FocusedButtonCase>& row) { return std::string(row.param.name); });

// A command that reaches the main window while a dialog is up (posted
// before it opened, or by another program) does not run; the same message
// with no dialog up does.
struct PostedCommandCase {
    const char* name;
    bool button; // the Start button's click, else the menu bar's "О программе"
};

void PrintTo(const PostedCommandCase& row, std::ostream* out) { *out << row.name; }

class PostedCommand : public NativeDialogs, public ::testing::WithParamInterface<PostedCommandCase> {};

TEST_P(PostedCommand, RunsOnlyWithNoDialogUp)
{
    open();
    int runs = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    if (GetParam().button) {
        form->Button1.onClick = [&runs] { ++runs; };
        const HWND button = implOf(form->Button1).handle();
        wParam = MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED);
        lParam = reinterpret_cast<LPARAM>(button);
    } else {
        form->About1.onClick = [&runs] { ++runs; };
        const UINT command = commandOf(L"О программе");
        ASSERT_NE(command, 0U);
        wParam = MAKEWPARAM(command, 0);
    }
    {
        const DialogScript script({{Step::PostToMainWindow, wParam, lParam}}, mainWindow());
        platform::ErrorBox::show("Stream write error");
        EXPECT_TRUE(script.done());
    }
    platform::test::processEvents();
    EXPECT_EQ(runs, 0);

    PostMessageW(mainWindow(), WM_COMMAND, wParam, lParam);
    platform::test::processEvents();
    EXPECT_EQ(runs, 1);
}

INSTANTIATE_TEST_SUITE_P(Commands, PostedCommand,
                         ::testing::Values(PostedCommandCase{"MenuCommand", false},
                                           PostedCommandCase{"ButtonClick", true}),
                         [](const ::testing::TestParamInfo<PostedCommandCase>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
