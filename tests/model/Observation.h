// SPDX-License-Identifier: GPL-3.0-or-later
// Everything a user or the desktop can see of the program at one moment,
// read from the real window or worked out by the reference model, and the
// comparison of the two.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace model {

enum class Button { Yes, No, OK, Cancel };

struct DialogRecord {
    enum class Kind { Confirmation, Warning, Error, Input, Save };
    Kind kind = Kind::Confirmation;
    std::string caption;             // messages, error boxes and prompts
    std::string text;                // message text (lines split by "\n"); prompt line; save title
    std::vector<Button> buttons;     // messages, in the order shown
    Button defaultButton = Button::OK;
    Button escapeButton = Button::OK;
    std::string defaultText;         // prompts
    std::string directory;           // save dialog: where it opens ("" = current folder)
    std::string fileName;            // save dialog: the name proposed
    int filterIndex = 0;             // save dialog: the type selected
    std::string defaultSuffix;
    bool confirmOverwrite = false;
    std::vector<std::string> filterNames;
    bool credits = false;            // the About text, whose names are the implementer's

    bool operator==(const DialogRecord&) const = default;
};

// Whether a message text has the shape of the credits: "Эту программу  сделал",
// a line with " aka ", and three spaces, a bracketed group name and a space.
bool looksLikeCredits(const std::string& text);

struct Observation {
    std::int32_t running = 0;
    std::int32_t tickCount = 0;
    std::int32_t elapsedSeconds = 0;
    std::string text;                // the editor's text, line breaks as CR LF
    std::int64_t textLength = 0;     // what the program counts in it
    bool readOnly = true;
    bool startShown = true;
    bool finishShown = true;
    std::string count, seconds, rate; // the captions of Label1, Label2, Label3
    std::string userName;
    std::string saveTitle;
    std::string saveFileName;
    std::string saveInitialDir;
    int saveFilterIndex = 0;
    int width = 0, height = 0;       // the window
    int editorLeft = 0, editorTop = 0, editorWidth = 0, editorHeight = 0;
    int captionTops[3] = {};         // Label10, Label20, Label40
    int valueTops[3] = {};           // Label1, Label2, Label3
    int buttonTops[2] = {};          // Button1, Button2
    std::string clipboard;           // the desktop's clipboard text
    int terminateRequests = 0;
    std::map<std::string, std::string> files; // in the test folder: path -> bytes ("/" ends a folder)
    std::vector<DialogRecord> dialogs;        // every dialog shown, error boxes included

    bool operator==(const Observation&) const = default;
};

// Marks the dialogs whose text has the shape of the credits as the credits,
// as the model records them.
void markCredits(Observation& observation);

struct Field {
    std::string name;
    std::string value;
};

// The observation as named text fields, in a fixed order.
std::vector<Field> fieldsOf(const Observation& observation);

// The names of the fields in which the two differ; empty when they agree.
std::vector<std::string> differences(const Observation& program, const Observation& model);

// Both side by side, the differing fields marked.
std::string sideBySide(const Observation& program, const Observation& model);

} // namespace model
