// SPDX-License-Identifier: GPL-3.0-or-later
// The vocabulary of the model check: what a person at the desktop can do to
// the program, one step at a time. The same steps drive the real window and
// the reference model; describe() prints a step as the expression that
// builds it, so a shrunken sequence can be pasted into the fixed cases.
#pragma once

#include <Qt>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace model {

// Something that happens while a dialog is open: the timer goes on ticking,
// and the clipboard may be held by another program or let go again.
struct Aside {
    enum class Kind { Ticks, ClipboardHeld, ClipboardFree };
    Kind kind = Kind::Ticks;
    int count = 1;
};
using Script = std::vector<Aside>;

Aside ticksAside(int count);
Aside clipboardHeldAside();
Aside clipboardFreeAside();

// How a person leaves a message dialog. Yes, No, OK and Cancel stand for the
// button's result whether or not the dialog shows that button; Escape, Enter
// and the close box give what the dialog makes of them.
enum class Gesture { Yes, No, OK, Cancel, Escape, Enter, CloseBox };

struct MessageAnswer {
    Gesture gesture = Gesture::CloseBox;
    Script whileOpen;
};

// The one-line prompt: OK with a text, or left by Cancel, Escape or the
// close box.
struct InputAnswer {
    bool accepted = false;
    std::string text;
    Gesture dismissal = Gesture::Cancel;
    Script whileOpen;
};

// A step of writing the report at which the system fails the save.
enum class SaveFault { None, CreateTemporary, Flush, Sync, Rename, SyncFolder };

// The save dialog: cancelled, or confirmed with a file in the test folder
// (a path relative to it) and a file type. writeLimit >= 0 makes the disk
// take only that many bytes of the write; failAt fails one step of it.
struct SaveAnswer {
    bool confirmed = false;
    std::string file;
    int filterIndex = 0;
    long long writeLimit = -1;
    Script whileOpen;
    SaveFault failAt = SaveFault::None;
};

// One row of the key table: what the keyboard sends, and what the program
// and its editor do with it.
struct KeyRow {
    enum class Effect {
        Insert,        // the text goes in at the caret, replacing a selection
        LineBreak,     // Enter: a new paragraph
        SoftBreak,     // Shift+Enter: a line break within the paragraph
        Backspace,     // the selection, or the character before the caret
        Delete,        // the selection, or the character after the caret
        SelectAll,
        Copy,
        Paste,
        Left, Right, ShiftLeft, ShiftRight, DocumentStart, DocumentEnd,
        LayoutMove,    // Up, Down, Home, End, Page Up/Down: where the caret
                       // goes depends on how the lines wrap on screen
        FocusNext,     // Tab: the focus moves on, the text stays
        Nothing,
    };
    std::string name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;      // the text the keyboard delivers with the key
    bool characterKey; // announced to the program before the editor applies it
    Effect effect;
    bool onlyReadOnly; // sent only while the editor is locked (undo and redo,
                       // whose effect on an unlocked editor is not modelled)
};

const std::vector<KeyRow>& keyTable();
int keyIndex(const std::string& name); // -1 when there is no such key

struct Step {
    enum class Kind {
        Open,          // the window comes up and asks for the name
        Start, Finish, // clicks on the buttons, only while they are shown
        Ticks,
        ClipboardHeld, ClipboardFree,
        ClipboardGets, // another program copies text
        Resize,
        Key,
        InputMethod,   // text committed by an input method, while unlocked
        New, SaveAs, Exit, Options, About,
    };
    Kind kind = Kind::Ticks;
    int count = 1;               // ticks
    int width = 0, height = 0;   // resize
    int key = 0;                 // index into keyTable()
    std::string text;            // input method text, clipboard text
    bool viaShortcut = false;    // New, SaveAs, Exit: Ctrl+N/S/X in the editor
    std::int32_t startTicks = 0; // Open: the clock has already run this long
    std::int32_t startSeconds = 0;
    std::vector<MessageAnswer> messages; // in the order the questions come
    std::vector<InputAnswer> inputs;
    std::vector<SaveAnswer> saves;
    Script whileErrorBoxOpen;    // while the first error box of the step is open

    // Builders for the answers, in the order the dialogs come.
    Step& answer(Gesture gesture, Script whileOpen = {});
    Step& enter(std::string text, Script whileOpen = {});
    Step& dismiss(Gesture how, Script whileOpen = {});
    Step& saveTo(std::string file, int filterIndex = 0, Script whileOpen = {});
    Step& saveToFullDisk(std::string file, long long bytesThatFit, Script whileOpen = {});
    Step& saveFailingAt(std::string file, SaveFault point, Script whileOpen = {});
    Step& cancelSave(Script whileOpen = {});
    Step& onErrorBox(Script whileOpen);
    Step& shortcut();
    Step& clockRan(std::int32_t ticks, std::int32_t seconds);
};

using Sequence = std::vector<Step>;

Step open(std::optional<std::string> name, Script whilePromptOpen = {});
Step start();
Step finish();
Step ticks(int count);
Step clipboardHeld();
Step clipboardFree();
Step clipboardGets(std::string text);
Step resize(int width, int height);
Step press(const std::string& keyName);
Step inputMethod(std::string text);
Step newFile();
Step saveAs();
Step exitProgram();
Step options();
Step about();

// What the test folder holds before the first step: a folder to save into,
// a folder where a file is expected, a file where a folder is expected, and
// a file without any write permission.
struct FolderEntry {
    std::string path; // relative to the test folder
    bool folder = false;
    std::string bytes;
    bool writeProtected = false;
};
const std::vector<FolderEntry>& startingFolder();

// Answers may name the test folder as "{folder}"; this puts in its path.
std::string inFolder(const std::string& text, const std::string& folder);

// The step as the C++ expression that builds it.
std::string describe(const Step& step);
std::string describe(const Sequence& sequence);

} // namespace model
