// SPDX-License-Identifier: GPL-3.0-or-later
// A reference model of the program, written from its rules alone: the test
// state, the editor's text and caret, the buttons and captions, the name,
// the save dialog's settings, the files in the test folder, the clipboard,
// the error boxes and every dialog shown. It shares no code with the
// program; it is what the real window is checked against.
#pragma once

#include "Observation.h"
#include "Steps.h"

#include <cstdint>
#include <map>
#include <string>

namespace model {

class ReferenceModel {
public:
    // The window just created, before it is first shown; folder is the test
    // folder, laid out as startingFolder() says.
    explicit ReferenceModel(std::string folder);

    // Whether the step can be taken now: buttons are clicked only while
    // shown, an input method writes only into an unlocked editor, and so on.
    // A step that can't is skipped on both sides.
    bool canTake(const Step& step) const;
    void take(const Step& step);

    // Where the caret went after a key whose movement depends on how the
    // lines wrap on screen; positions in characters of the text.
    void caretMovedByLayout(std::int64_t anchor, std::int64_t position);

    // The size the window system gave the window when it was resized.
    void windowResizedTo(int width, int height);

    Observation observe() const;
    bool ended() const { return terminateRequests_ > 0; }
    bool readOnly() const { return readOnly_; }
    bool startShown() const { return startShown_; }
    bool finishShown() const { return finishShown_; }
    std::size_t textSize() const { return text_.size(); }

    // The report's bytes: Windows-1251, one byte per character, "?" for a
    // character the code page can't hold. Exposed for the model's own tests.
    static std::string toWindows1251(const std::u32string& text);
    static std::string errorBoxText(const std::string& message);

private:
    struct Failure {
        std::string message;
    };
    struct Node {
        bool folder = false;
        std::string bytes;
        bool writeProtected = false;
    };

    // Handlers, each called as the application calls one: a failure that
    // leaves it is shown in the error box.
    void dispatch(void (ReferenceModel::*handler)());
    void showError(const std::string& message);
    void run(const Script& script);

    void formActivate();
    void startClick();
    void finishClick();
    void tick();
    void keyPress();
    void saveAsClick();
    void newClick();
    void exitClick();
    void optionsClick();
    void aboutClick();
    void keepGeometry();
    bool saveReport();
    bool askToSave();

    int ask(DialogRecord::Kind kind, const std::string& text, std::vector<Button> buttons);
    std::string prompt(const std::string& caption, const std::string& line, const std::string& defaultText);
    void setInitialDir(const std::string& folder);
    void write(const std::string& file, const std::string& bytes, const SaveAnswer& answer);
    bool isFolder(const std::string& absolutePath) const;
    std::string editorText() const;
    std::int64_t length() const;
    void applyKey(const KeyRow& key);
    void replaceSelection(const std::u32string& inserted);

    std::string folder_;
    const Step* step_ = nullptr;
    std::size_t nextMessage_ = 0, nextInput_ = 0, nextSave_ = 0;
    Script errorBoxScript_;
    bool errorBoxOpen_ = false;
    bool clipboardHeld_ = false;

    std::int32_t running_ = 0, tickCount_ = 0, elapsedSeconds_ = 0;
    std::u32string text_; // '\n' ends a paragraph, U+2028 breaks a line within one
    std::size_t anchor_ = 0, caret_ = 0;
    bool readOnly_ = true;
    bool startShown_ = true, finishShown_ = true;
    std::string count_ = "0", seconds_ = "0", rate_ = "0";
    std::string userName_;
    std::string saveFileName_ = "text1.txt";
    bool saveFileChosen_ = false; // saveFileName_ is the path the last save chose
    std::string saveInitialDir_ = "c:";
    std::string saveTitle_ = "Save As ...";
    int saveFilterIndex_ = 0;
    int width_ = 625, height_ = 446;
    int editorWidth_ = 617, editorHeight_ = 345;
    int captionTop_[3] = {352, 352, 352};
    int valueTop_[3] = {376, 376, 376};
    int buttonTop_[2] = {360, 360};
    std::u32string clipboard_;
    bool clipboardOwn_ = false; // whether clipboard_ is the editor's own copy
    int terminateRequests_ = 0;
    std::map<std::string, Node> files_; // relative to the folder
    std::vector<DialogRecord> dialogs_;
};

} // namespace model
