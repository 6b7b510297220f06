// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogHost.h"

#include "DialogWindow.h"

namespace platform::win32 {

// A message dialog as the request describes it: its caption, the icon of
// its kind, the text and the buttons in their order with their words
// ("&Yes", "&No", "OK", "Cancel"). The default button has the first focus
// and is what Enter presses away from any button; Enter, keypad Enter and
// Space press the focused button; Esc presses the escape button and the
// close box answers Cancel.
class MessageWindow final : public DialogWindow {
public:
    explicit MessageWindow(const MessageRequest& request);

    DialogResult exec(HWND owner);

private:
    HWND build() override;
    void command(WORD id, WORD code, HWND control) override;
    void close() override;

    bool shows(DialogButton button) const;

    const MessageRequest& request_;
};

} // namespace platform::win32
