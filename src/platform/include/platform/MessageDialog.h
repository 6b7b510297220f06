// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Dialogs.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace platform {

struct MessageRequest;

class MessageDialog {
public:
    // Modal, centred on the screen. A confirmation is captioned "Confirm"
    // with a question mark, a warning "Warning" with an exclamation mark.
    // The buttons stand as Yes, No, OK, Cancel whatever order they are given
    // in. OK if present, else Yes, has the first focus; Enter, keypad Enter
    // and Space press the button with the focus. Esc presses Cancel, else No,
    // else OK; the close box returns Cancel. A CR, an LF or a CR LF in the
    // text starts a new line.
    static DialogResult exec(const std::string& text, MessageKind kind,
                             std::initializer_list<DialogButton> buttons);
};

// The application's error box: caption the application title, a stop icon,
// one OK button.
class ErrorBox {
public:
    static void show(const std::string& message);
};

} // namespace platform
