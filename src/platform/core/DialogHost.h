// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialogs.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The button's answer; a Windows dialog ends with the same numbers.
constexpr DialogResult resultOf(DialogButton button)
{
    switch (button) {
    case DialogButton::Yes: return DialogResult::Yes;
    case DialogButton::No: return DialogResult::No;
    case DialogButton::OK: return DialogResult::OK;
    case DialogButton::Cancel: return DialogResult::Cancel;
    }
    return DialogResult::Cancel;
}

// Everything a message dialog shows, worked out before it is shown so that
// the rules (caption, button order, default and escape buttons) do not depend
// on which dialog host renders it.
struct MessageRequest {
    std::string caption;
    MessageKind kind = MessageKind::Warning;
    std::string text;                  // lines separated by "\n"
    std::vector<DialogButton> buttons; // in display order
    DialogButton defaultButton = DialogButton::OK;
    DialogButton escapeButton = DialogButton::OK;
};

// The words on a button, on every back end: "&" marks the letter that
// presses it, with or without Alt.
const char* buttonWords(DialogButton button);

struct InputRequest {
    // The field holds at most this many UTF-16 units, as both toolkits'
    // fields count their length.
    static constexpr int maxLength = 255;

    std::string caption;
    std::string prompt;
    std::string defaultText; // at most maxLength units, no surrogate pair cut in two
};

// The prompt's request: the default text cut to what the field holds, at a
// character's end.
InputRequest inputRequest(const std::string& caption, const std::string& prompt,
                          const std::string& defaultText);

struct FileFilter {
    std::string name;
    std::vector<std::string> patterns; // "*.txt"; "*" for all files
};

struct SaveRequest {
    std::string title;
    std::string directory;       // where the dialog opens; empty: the current folder
    std::string fileName;        // proposed name, relative to directory or absolute
    std::string defaultSuffix;   // added to a name typed without an extension
    std::vector<FileFilter> filters;
    int filterIndex = 0;         // zero-based
    bool confirmOverwrite = true;
};

struct SaveChoice {
    std::string path;            // absolute
    int filterIndex = 0;
};

// Shows the modal dialogs. The application has one; tests put in one that
// answers from a script instead of a person.
class DialogHost {
public:
    virtual ~DialogHost() = default;
    virtual DialogResult showMessage(const MessageRequest& request) = 0;
    // The text on OK; nothing on every other way out.
    virtual std::optional<std::string> showInputPrompt(const InputRequest& request) = 0;
    // The chosen file; nothing when the dialog is cancelled or closed.
    virtual std::optional<SaveChoice> showSaveDialog(const SaveRequest& request) = 0;
};

} // namespace platform
