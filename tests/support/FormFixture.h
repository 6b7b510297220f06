// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window on the real layer, with a script in place of the
// person at the dialogs, a clipboard that can fail, and a clock moved by
// hand. It drives the window through the layer and the tests' hooks alone,
// so that the same cases run on every back end.
#pragma once

#include "BackgroundRemoval.h"
#include "ScriptedDialogs.h"
#include "TestClipboard.h"
#include "TestHooks.h"
#include "Tastorun.h"
#include "TestSwitches.h"

#include "platform/Application.h"
#include "FileWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

// The program's own test state as it is when the program starts.
inline void resetProgramState()
{
    Running = 0;
    TickCount = 0;
    ElapsedSeconds = 0;
    UserName.clear();
}

// The four values that make up the test's state.
struct TestState {
    int running;
    bool readOnly;
    bool startShown;
    bool finishShown;
    bool operator==(const TestState&) const = default;
};
struct Figures {
    std::string count;
    std::string seconds;
    std::string rate;
    bool operator==(const Figures&) const = default;
};
class FormFixture : public ::testing::Test {
public:
    using State = TestState;
    using Figures = ::Figures;
    using Key = platform::test::Key;

protected:
    void SetUp() override
    {
        resetProgramState();

        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        platform::setDialogHost(std::move(scripted));
        // The clipboard is never really emptied: what a test copies stays
        // as it was put there.
        auto testClipboard = std::make_unique<TestClipboard>();
        clipboard = testClipboard.get();
        platform::setClipboardBackend(std::move(testClipboard));
        platform::setWriteFaults(nullptr);

        form = std::make_unique<TForm1>();
    }

    void TearDown() override
    {
        EXPECT_TRUE(dialogs->allAnswersUsed()) << "the script has answers no dialog asked for";
        form.reset();
        // Before the test's folders go: the saves' last step may still run.
        platform::disk::finishBackgroundRemovals();
    }

    static platform::Application& application() { return platform::Application::instance(); }

    // Shows the window and answers the name prompt that its first
    // activation brings up; nullopt answers with Cancel.
    void openWith(std::optional<std::string> name)
    {
        dialogs->answerInput(std::move(name));
        ASSERT_TRUE(platform::test::showAndActivate(*form));
    }

    void open() { openWith("Иван Петров"); }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            platform::fire(form->Timer1);
    }

    // A key into the editor, with the text the keyboard delivers with it.
    void key(Key key, unsigned modifiers = platform::test::NoModifier)
    {
        platform::test::press(form->RichEdit1, {key, 0, modifiers});
    }
    // A character key into the editor: a letter with Ctrl, say.
    void key(char32_t character, unsigned modifiers)
    {
        platform::test::press(form->RichEdit1, {Key::Character, character, modifiers});
    }
    // A key into the control that has the focus.
    void keyToFocus(Key key, unsigned modifiers = platform::test::NoModifier, char32_t character = 0)
    {
        platform::test::press({key, character, modifiers});
    }

    void type(const std::string& utf8) { platform::test::type(form->RichEdit1, utf8); }

    State state() const
    {
        return {Running, form->RichEdit1.isReadOnly(), form->Button1.isVisible(),
                form->Button2.isVisible()};
    }

    Figures figures() const
    {
        return {form->Label1.caption(), form->Label2.caption(), form->Label3.caption()};
    }

    ScriptedDialogs* dialogs = nullptr;
    TestClipboard* clipboard = nullptr;
    std::unique_ptr<TForm1> form;
};

inline void PrintTo(const TestState& s, std::ostream* out)
{
    *out << "{Running " << s.running << ", ReadOnly " << s.readOnly << ", Start "
         << (s.startShown ? "shown" : "hidden") << ", Finish " << (s.finishShown ? "shown" : "hidden") << "}";
}

inline void PrintTo(const Figures& f, std::ostream* out)
{
    *out << "{count " << f.count << ", seconds " << f.seconds << ", rate " << f.rate << "}";
}
