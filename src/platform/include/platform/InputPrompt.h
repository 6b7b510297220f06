// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

class InputPrompt {
public:
    // A modal one-line prompt centred on the screen: the caption, one
    // prompt line, a field holding the default text (all selected, at most
    // 255 characters), OK and Cancel. Enter in the field presses OK; Enter,
    // keypad Enter and Space on a focused button press that button; Esc
    // cancels. Returns the field's text on OK, which may be empty, and the
    // default text on every other way out.
    static std::string exec(const std::string& caption, const std::string& prompt,
                            const std::string& defaultText);
};

} // namespace platform
