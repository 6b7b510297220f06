// SPDX-License-Identifier: GPL-3.0-or-later
// Win32 only: the tick's clearing on Windows' own clipboard while another
// program has it open. It can't be had, so the error box says so; once the
// other program lets go, the next tick empties it. (On Linux no program
// holds the clipboard open: a lost connection is the fault there.)
#include "FormFixture.h"

#include "platform/Clipboard.h"

#include <windows.h>

#include <thread>

namespace {

// Another program's hold on the clipboard: open from another thread until
// let go, or for five seconds at most, longer than any brief retry.
class ClipboardHeld {
public:
    ClipboardHeld()
        : opened_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          released_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          holder_([this] {
              held_ = OpenClipboard(nullptr) != 0;
              SetEvent(opened_);
              if (held_) {
                  WaitForSingleObject(released_, 5000);
                  CloseClipboard();
              }
          })
    {
        WaitForSingleObject(opened_, 5000);
    }
    ~ClipboardHeld() { letGo(); }
    ClipboardHeld(const ClipboardHeld&) = delete;
    ClipboardHeld& operator=(const ClipboardHeld&) = delete;

    bool held() const { return held_; }
    void letGo()
    {
        SetEvent(released_);
        if (holder_.joinable())
            holder_.join();
    }

private:
    HANDLE opened_;
    HANDLE released_;
    bool held_ = false;
    std::thread holder_;
};

// The text a paste would get now.
std::wstring clipboardText()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"(the clipboard can't be opened)";
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = units;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

class HeldClipboard : public FormFixture {};

TEST_F(HeldClipboard, TheTickSaysItCantBeOpenedAndTheNextEmptiesItOnceFree)
{
    platform::setClipboardBackend(platform::ClipboardBackend::createSystem());
    open();
    {
        ClipboardHeld other;
        ASSERT_TRUE(other.held());
        tick();
        EXPECT_EQ(dialogs->errorTexts(), std::vector<std::string>{"Cannot open clipboard."});
    }
    platform::test::copyAsAnotherProgram("чужое");
    tick();
    platform::test::processEvents();
    // Emptied, the clipboard holds the program's own empty text.
    EXPECT_EQ(clipboardText(), L"");
    EXPECT_EQ(dialogs->errorTexts().size(), 1U);
}

} // namespace
