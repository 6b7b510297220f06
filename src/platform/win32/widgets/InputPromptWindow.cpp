// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputPromptWindow.h"

#include "AccessibleName.h"
#include "Utf16.h"
#include "WindowText.h"

#include <commctrl.h>

#include <algorithm>

namespace platform::win32 {

InputPromptWindow::InputPromptWindow(const InputRequest& request)
    : request_(request)
{
}

std::optional<std::string> InputPromptWindow::exec(HWND owner)
{
    if (run(owner, toUtf16(request_.caption)) != IDOK)
        return std::nullopt;
    return toUtf8(answer_);
}

HWND InputPromptWindow::build()
{
    const int margin = px(12);
    const int gap = px(8);
    const int buttonWidth = px(75);
    const int buttonHeight = px(23);

    const std::wstring prompt = toUtf16(request_.prompt);
    const SIZE promptSize = measure(prompt, px(480));
    const int fieldHeight = static_cast<int>(measure(L"Ag", 1000).cy) + px(8);
    const int width = std::max({static_cast<int>(promptSize.cx), px(240), 2 * buttonWidth + gap});

    int top = margin;
    addControl(WC_STATICW, prompt, SS_LEFT | SS_NOPREFIX, -1,
               {margin, top, margin + width, top + promptSize.cy});
    top += promptSize.cy + px(4);

    field_ = addControl(WC_EDITW, toUtf16(request_.defaultText),
                        WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 100,
                        {margin, top, margin + width, top + fieldHeight}, WS_EX_CLIENTEDGE);
    SendMessageW(field_, EM_SETLIMITTEXT, InputRequest::maxLength, 0);
    setAccessibleName(field_, request_.prompt);
    top += fieldHeight + margin;

    const int cancelLeft = margin + width - buttonWidth;
    const int okLeft = cancelLeft - gap - buttonWidth;
    addControl(WC_BUTTONW, toUtf16(buttonWords(DialogButton::OK)), WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK,
               {okLeft, top, okLeft + buttonWidth, top + buttonHeight});
    addControl(WC_BUTTONW, toUtf16(buttonWords(DialogButton::Cancel)), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL,
               {cancelLeft, top, cancelLeft + buttonWidth, top + buttonHeight});
    SendMessageW(dialog(), DM_SETDEFID, IDOK, 0);
    setClientSize(margin + width + margin, top + buttonHeight + margin);

    SendMessageW(field_, EM_SETSEL, 0, -1);
    return field_;
}

void InputPromptWindow::command(WORD id, WORD code, HWND)
{
    if (code != BN_CLICKED)
        return;
    if (id == IDOK) {
        answer_ = windowTextUtf16(field_);
        end(IDOK);
    } else if (id == IDCANCEL) {
        end(IDCANCEL);
    }
}

void InputPromptWindow::close()
{
    end(IDCANCEL);
}

} // namespace platform::win32
