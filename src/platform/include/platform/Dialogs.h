// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class MessageKind { Confirmation, Warning, Error };

enum class DialogButton { Yes, No, OK, Cancel };

// What a message dialog returns; the numbers are the ones stored files and
// callers have always compared against.
enum class DialogResult { OK = 1, Cancel = 2, Yes = 6, No = 7 };

DialogResult resultOf(DialogButton button);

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

struct InputRequest {
    std::string caption;
    std::string prompt;
    std::string defaultText;
};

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
