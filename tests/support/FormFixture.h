// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window on the real layer, with a script in place of the
// person at the dialogs, a clipboard that can fail, and a clock moved by hand.
#pragma once

#include "BackgroundRemoval.h"
#include "Keyboard.h"
#include "ScriptedDialogs.h"
#include "TestClipboard.h"
#include "Tastorun.h"
#include "TestSwitches.h"

#include "platform/Application.h"
#include "FileWriter.h"
#include "QtHandles.h"

#include <QMainWindow>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

protected:
    void SetUp() override
    {
        Running = 0;
        TickCount = 0;
        ElapsedSeconds = 0;
        UserName.clear();

        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        platform::setDialogHost(std::move(scripted));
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
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(platform::windowOf(*form)));
    }

    void open() { openWith("Иван Петров"); }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            form->Timer1.fire();
    }

    QWidget* editor() const { return platform::widgetOf(form->RichEdit1); }

    // A key with the text the keyboard delivers with it.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QString text;
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: text = QStringLiteral("\r"); break;
        case Qt::Key_Backspace: text = QStringLiteral("\b"); break;
        case Qt::Key_Delete: text = QStringLiteral("\x7f"); break;
        default: break;
        }
        QTest::sendKeyEvent(QTest::Press, editor(), key, text, modifiers);
        QTest::sendKeyEvent(QTest::Release, editor(), key, text, modifiers);
    }

    void type(const QString& text) { typeText(editor(), text); }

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
