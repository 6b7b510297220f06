// SPDX-License-Identifier: GPL-3.0-or-later
// Win32 only: the messages by which another program puts text into an edit
// control (WM_PASTE, WM_SETTEXT, EM_REPLACESEL) change nothing when they
// come from another thread, whatever the clipboard holds; sent by the
// program itself they work, which shows the refusal is the editor's. Qt's
// editor has no such messages.
#include "FormFixture.h"
#include "RowName.h"

#include "ControlImpl.h"

#include <windows.h>

#include <atomic>
#include <thread>

namespace {

using platform::test::Ctrl;

enum class Message { Paste, SetText, ReplaceSelection };
enum class Clipboard { OwnCopy, ForeignText };

struct MessageCase {
    const char* name;
    Message message;
    Clipboard clipboard;
};

void PrintTo(const MessageCase& row, std::ostream* out) { *out << row.name; }

const std::string typed = "своё";

class EditorMessages : public FormFixture, public ::testing::WithParamInterface<MessageCase> {
protected:
    HWND editorWindow() const { return implOf(form->RichEdit1).handle(); }

    void prepare()
    {
        open();
        platform::test::click(form->Button1);
        type(typed);
        key(Key::Home, Ctrl);
        key(Key::End, Ctrl | platform::test::Shift);
        key(U'c', Ctrl);
        if (GetParam().clipboard == Clipboard::ForeignText)
            platform::test::copyAsAnotherProgram(typed);
        key(Key::End, Ctrl);
    }

    void send(HWND window) const
    {
        static const wchar_t text[] = L"чужое";
        switch (GetParam().message) {
        case Message::Paste: SendMessageW(window, WM_PASTE, 0, 0); break;
        case Message::SetText: SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); break;
        case Message::ReplaceSelection:
            SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
            break;
        }
    }
};

TEST_P(EditorMessages, FromAnotherThreadChangeNothing)
{
    prepare();
    const HWND window = editorWindow();
    std::atomic<bool> done = false;
    std::thread other([&] {
        send(window);
        done = true;
    });
    // The message is handled while this thread takes its messages.
    while (!done)
        platform::test::processEvents();
    other.join();
    EXPECT_EQ(form->RichEdit1.text(), typed);
}

// What each message does when the program itself sends it: with the
// editor's own copy on the clipboard a paste goes in; text from the
// program goes in whatever the clipboard holds.
TEST_P(EditorMessages, FromTheProgramItselfWork)
{
    prepare();
    send(editorWindow());
    const bool pasteRefused = GetParam().message == Message::Paste && GetParam().clipboard == Clipboard::ForeignText;
    EXPECT_EQ(form->RichEdit1.text() != typed, !pasteRefused) << form->RichEdit1.text();
}

INSTANTIATE_TEST_SUITE_P(
    Messages, EditorMessages,
    ::testing::Values(MessageCase{"PasteOfOwnCopy", Message::Paste, Clipboard::OwnCopy},
                      MessageCase{"PasteOfForeignText", Message::Paste, Clipboard::ForeignText},
                      MessageCase{"SetText", Message::SetText, Clipboard::ForeignText},
                      MessageCase{"ReplaceSelection", Message::ReplaceSelection, Clipboard::ForeignText}),
    RowName());

} // namespace
