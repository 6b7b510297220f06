// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogHost.h"

#include "DialogWindow.h"

#include <optional>
#include <string>

namespace platform::win32 {

// The one-line prompt: the caption, the prompt line, a field holding the
// default text (all selected, as much as the field holds), OK and Cancel.
// Enter in the field presses OK; Esc and the close box cancel.
class InputPromptWindow final : public DialogWindow {
public:
    explicit InputPromptWindow(const InputRequest& request);

    // The field's text on OK; nothing on every other way out.
    std::optional<std::string> exec(HWND owner);

private:
    HWND build() override;
    void command(WORD id, WORD code, HWND control) override;
    void close() override;

    const InputRequest& request_;
    HWND field_ = nullptr;
    std::wstring answer_;
};

} // namespace platform::win32
