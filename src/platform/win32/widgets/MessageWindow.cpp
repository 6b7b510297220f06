// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageWindow.h"

#include "Utf16.h"

#include <commctrl.h>

#include <algorithm>

namespace platform::win32 {

namespace {

// The command of each button is the number the dialog returns for it, and
// the dialog manager's own: Enter sends IDOK, Esc and the close box IDCANCEL.
static_assert(static_cast<int>(DialogResult::OK) == IDOK && static_cast<int>(DialogResult::Cancel) == IDCANCEL
              && static_cast<int>(DialogResult::Yes) == IDYES && static_cast<int>(DialogResult::No) == IDNO);

// The cast holds because the assertion above ties the enumerators to the dialog manager's numbers.
int idOf(DialogButton button)
{
    return static_cast<int>(resultOf(button));
}

std::wstring wordsOf(DialogButton button)
{
    return toUtf16(buttonWords(button));
}

PCWSTR iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Confirmation: return IDI_QUESTION;
    case MessageKind::Warning: return IDI_WARNING;
    case MessageKind::Error: return IDI_ERROR;
    }
    // Reached only by a value the switch doesn't name.
    return IDI_WARNING;
}

} // namespace

// Keeps a reference, not a copy: the request must outlive this object, as exec(), build() and
// command() read it.
MessageWindow::MessageWindow(const MessageRequest& request)
    : request_(request)
{
}

DialogResult MessageWindow::exec(HWND owner)
{
    const INT_PTR result = run(owner, toUtf16(request_.caption));
    switch (result) {
    case IDYES: return DialogResult::Yes;
    case IDNO: return DialogResult::No;
    case IDOK: return DialogResult::OK;
    // Any other number counts as Cancel, so an unexpected result is never taken for a Yes or an
    // OK.
    default: return DialogResult::Cancel;
    }
}

bool MessageWindow::shows(DialogButton button) const
{
    return std::find(request_.buttons.begin(), request_.buttons.end(), button)
        != request_.buttons.end();
}

// Measures the text and the button words first, as the width of the box follows from them, then
// places the buttons and sets the client size last. Returns the default button, or null if the
// request's buttons don't include it.
HWND MessageWindow::build()
{
    const int margin = px(12);
    const int gap = px(6);
    const int buttonHeight = px(23);
    // Multiplied before dividing, to keep the fraction: a metric of 32 at 144 dpi gives 32 * 144 /
    // 96 = 48, where 144 / 96 alone would be cut to 1.
    const int iconSize = GetSystemMetrics(SM_CXICON) * static_cast<int>(dpi()) / 96;

    // A shared icon belongs to the system, so nothing here destroys it.
    auto icon = static_cast<HICON>(LoadImageW(nullptr, iconOf(request_.kind), IMAGE_ICON, iconSize,
                                              iconSize, LR_SHARED));
    if (icon == nullptr)
        icon = LoadIconW(nullptr, iconOf(request_.kind));
    const HWND picture = addControl(WC_STATICW, L"", SS_ICON | SS_REALSIZECONTROL, -1,
                                    {margin, margin, margin + iconSize, margin + iconSize});
    SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);

    // "\n" starts a new line; the text wraps only where a line is wider
    // than half the screen, and a word wider than that (a long path) is
    // broken, so that the box always fits on the screen.
    const std::wstring text = toUtf16(request_.text);
    const SIZE textSize = measure(text, halfScreenWidth(), true);
    const int textLeft = margin + iconSize + margin;
    // A text lower than the icon is centred against it: 16 high beside an icon of 32, it starts 8
    // below the margin. A taller one starts at the margin.
    const int textTop = margin + std::max(0, (iconSize - static_cast<int>(textSize.cy)) / 2);
    addControl(WC_STATICW, text, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, -1,
               {textLeft, textTop, textLeft + textSize.cx, textTop + textSize.cy});

    int buttonsWidth = 0;
    std::vector<int> widths;
    for (DialogButton button : request_.buttons) {
        const int width = std::max(px(75), static_cast<int>(measure(wordsOf(button), 1000).cx) + px(16));
        widths.push_back(width);
        buttonsWidth += width;
    }
    buttonsWidth += gap * static_cast<int>(request_.buttons.size() - 1);

    // The wider of the two rows decides. Both sides already hold the left margin, so only the
    // right one is added.
    const int contentWidth = std::max(textLeft + static_cast<int>(textSize.cx), margin + buttonsWidth) + margin;
    const int buttonsTop = margin + std::max(iconSize, static_cast<int>(textSize.cy)) + margin;
    int left = (contentWidth - buttonsWidth) / 2;
    HWND first = nullptr;
    for (std::size_t i = 0; i < request_.buttons.size(); ++i) {
        const DialogButton button = request_.buttons[i];
        const bool isDefault = button == request_.defaultButton;
        // Only the first button opens a group, so the arrow keys move among all the buttons.
        const HWND control = addControl(WC_BUTTONW, wordsOf(button),
                                        WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)
                                            | (i == 0 ? WS_GROUP : 0),
                                        idOf(button), {left, buttonsTop, left + widths[i], buttonsTop + buttonHeight});
        if (isDefault)
            first = control;
        left += widths[i] + gap;
    }
    // The button style alone doesn't tell the dialog manager which command Enter sends when the
    // focus is away from the buttons; this does.
    SendMessageW(dialog(), DM_SETDEFID, static_cast<WPARAM>(idOf(request_.defaultButton)), 0);
    setClientSize(contentWidth, buttonsTop + buttonHeight + margin);
    return first;
}

void MessageWindow::command(WORD id, WORD code, HWND)
{
    // Enter and Esc come from the dialog manager with code 0, which is BN_CLICKED, so they pass
    // here as clicks do.
    if (code != BN_CLICKED)
        return;
    switch (id) {
    case IDYES:
    case IDNO:
        if (shows(id == IDYES ? DialogButton::Yes : DialogButton::No))
            end(id);
        return;
    case IDOK:
        // Enter away from the buttons asks for OK: the default button.
        end(shows(DialogButton::OK) ? IDOK : idOf(request_.defaultButton));
        return;
    // In a box with only Yes and No whose escape button is No, this ends with IDNO.
    case IDCANCEL:
        // Esc, or the Cancel button.
        end(shows(DialogButton::Cancel) ? IDCANCEL : idOf(request_.escapeButton));
        return;
    default:
        return;
    }
}

void MessageWindow::close()
{
    // Doesn't go through the escape button as Esc does: a box with only Yes and No still answers
    // Cancel here.
    end(IDCANCEL);
}

} // namespace platform::win32
