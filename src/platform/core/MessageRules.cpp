// SPDX-License-Identifier: GPL-3.0-or-later
// The message dialogs' rules (caption, buttons, default and escape button,
// line breaks), worked out before any back end shows a dialog.
#include "MessageRules.h"

#include "DialogHost.h"

#include "Error.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

bool contains(const std::vector<DialogButton>& buttons, DialogButton button)
{
    return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

// Turns both "\r\n" and a lone "\r" into "\n" and keeps each "\n" as it is: "a\r\nb\rc" gives
// "a\nb\nc".
std::string normalizedLineBreaks(const std::string& text)
{
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            // Skips the "\n" of a pair, which would otherwise add a second line break.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

} // namespace

const char* buttonWords(DialogButton button)
{
    switch (button) {
    case DialogButton::Yes: return "&Yes";
    case DialogButton::No: return "&No";
    case DialogButton::OK: return "OK";
    case DialogButton::Cancel: return "Cancel";
    }
    return "";
}

MessageRequest messageRequest(const std::string& text, MessageKind kind,
                              const std::vector<DialogButton>& given)
{
    MessageRequest request;
    request.caption = kind == MessageKind::Confirmation ? "Confirm" : "Warning";
    request.kind = kind;
    request.text = normalizedLineBreaks(text);

    static constexpr std::array displayOrder{DialogButton::Yes, DialogButton::No,
                                             DialogButton::OK, DialogButton::Cancel};
    // Walking the fixed order instead of the given list sorts the buttons and drops duplicates:
    // {Cancel, Yes, Yes} becomes Yes, Cancel.
    for (DialogButton button : displayOrder)
        if (contains(given, button))
            request.buttons.push_back(button);
    // The choices below rely on at least one button: front() and back() of an empty vector are
    // undefined.
    if (request.buttons.empty())
        request.buttons.push_back(DialogButton::OK);

    const auto& shown = request.buttons;
    // {Yes, No, Cancel} defaults to Yes; {No, Cancel}, with neither OK nor Yes, to its first
    // button, No.
    request.defaultButton = contains(shown, DialogButton::OK) ? DialogButton::OK
                          : contains(shown, DialogButton::Yes) ? DialogButton::Yes
                                                               : shown.front();
    // The button that declines comes first: {Yes, No, Cancel} escapes to Cancel, {Yes, No} to No.
    // The last case is reached only when Yes stands alone.
    request.escapeButton = contains(shown, DialogButton::Cancel) ? DialogButton::Cancel
                         : contains(shown, DialogButton::No)     ? DialogButton::No
                         : contains(shown, DialogButton::OK)     ? DialogButton::OK
                                                                 : shown.back();
    return request;
}

MessageRequest errorBoxRequest(const std::string& caption, const std::string& message)
{
    MessageRequest request;
    request.caption = caption;
    request.kind = MessageKind::Error;
    // Normalized after errorBoxText, so that line breaks in its result are covered too.
    request.text = normalizedLineBreaks(errorBoxText(message));
    request.buttons = {DialogButton::OK};
    request.defaultButton = DialogButton::OK;
    request.escapeButton = DialogButton::OK;
    return request;
}

} // namespace platform
