// SPDX-License-Identifier: GPL-3.0-or-later
#include "Steps.h"

#include <QChar>
#include <QList>

#include <sstream>

namespace model {

namespace {

using E = KeyRow::Effect;
constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers alt = Qt::AltModifier;

// A character key as the keyboard delivers it: the key code is the
// character's upper case, the text the character itself.
KeyRow character(const char* name, const char* utf8, Qt::KeyboardModifiers modifiers = none)
{
    // One character may take two QChars: 😀 is a surrogate pair in the QString. Converting to
    // UTF-32 gives it back as a single code point. utf8 must not be empty, because constFirst()
    // needs an element to return.
    const QString text = QString::fromUtf8(utf8);
    const char32_t codePoint = text.toUcs4().constFirst();
    // Qt's codes for these keys are the Unicode values of the capitals, so "a" (U+0061) becomes
    // U+0041, which is Qt::Key_A, and "ж" (U+0436) becomes U+0416. A character without case, such
    // as "5" or "中", keeps its own value.
    return {name, static_cast<Qt::Key>(QChar::toUpper(codePoint)), modifiers, text, true, E::Insert, false};
}

// letter must be a capital from A to Z, since both the key code and the text are counted from 'A'.
// The row is marked as a character key even when the effect is Nothing, because the keyboard still
// delivers a control character with it.
KeyRow control(char letter, E effect = E::Nothing, bool onlyReadOnly = false)
{
    // For 'C' the offset is 2, which gives Qt::Key_C and the control character 3; 'A' gives 1 and
    // 'Z' gives 26.
    return {std::string("Ctrl+") + letter, static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), ctrl,
            QString(QChar(letter - 'A' + 1)), true, effect, onlyReadOnly};
}

// Shift shows only in the name and the modifiers: the text is the same control character that
// control() gives for the letter. The effect is fixed at Nothing, so a combination the editor acts
// on needs a row of its own.
KeyRow controlShift(char letter, bool onlyReadOnly = false)
{
    return {std::string("Ctrl+Shift+") + letter, static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), ctrl | shift,
            QString(QChar(letter - 'A' + 1)), true, E::Nothing, onlyReadOnly};
}

// The text may be filled in although the key is not announced: Tab carries "\t" and Delete "\x7f".
// It is read as Latin-1, which is why the row for Alt+Ж is written out in full with fromUtf8
// instead.
KeyRow silent(const char* name, Qt::Key key, Qt::KeyboardModifiers modifiers, const char* text, E effect)
{
    return {name, key, modifiers, QString::fromLatin1(text), false, effect, false};
}

// The position of a row is the index a Step keeps in key, and its name is what describe() prints
// and press() looks up. Names therefore have to be unique, or press() would find only the first of
// two rows.
std::vector<KeyRow> buildKeyTable()
{
    // Ctrl+N, Ctrl+S and Ctrl+X are left out on purpose of the plain Ctrl rows: they belong to the
    // New, SaveAs and Exit steps, which ask for them with shortcut().
    std::vector<KeyRow> keys = {
        // Printable characters: Latin, Cyrillic, the rest of Windows-1251,
        // characters it can't hold, and characters beyond the Basic
        // Multilingual Plane. Every one of them is a character the editor
        // takes, so every one is announced first.
        character("a", "a"),
        character("Z", "Z", shift),
        character("5", "5"),
        character("Space", " "),
        character("ж", "ж"),
        character("Ё", "Ё", shift),
        character("й", "й"),
        character("€", "€"),
        character("№", "№"),
        character("«", "«"),
        character("NoBreakSpace", "\u00a0"),
        character("SoftHyphen", "\u00ad"),
        character("é", "é"),
        character("中", "中"),
        character("LeftToRightMark", "\u200e"),
        character("PrivateUse", "\ue000"),
        character("😀", "😀"),
        character("𝄞", "𝄞"),
        // Keys that make a character of their own.
        {"Backspace", Qt::Key_Backspace, none, QStringLiteral("\b"), true, E::Backspace, false},
        {"Shift+Backspace", Qt::Key_Backspace, shift, QStringLiteral("\b"), true, E::Backspace, false},
        {"Enter", Qt::Key_Return, none, QStringLiteral("\r"), true, E::LineBreak, false},
        {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), true, E::LineBreak, false},
        {"Shift+Enter", Qt::Key_Return, shift, QStringLiteral("\r"), true, E::SoftBreak, false},
        {"Ctrl+Enter", Qt::Key_Return, ctrl, QStringLiteral("\r"), true, E::Nothing, false},
        {"Escape", Qt::Key_Escape, none, QStringLiteral("\x1b"), true, E::Nothing, false},
        // Ctrl+letters other than the menu's shortcuts: the editor's own
        // select all, copy and paste, nothing for the rest.
        control('A', E::SelectAll), control('B'), control('C', E::Copy), control('D'), control('E'),
        control('F'), control('G'), control('H'), control('I'), control('J'), control('K'),
        control('L'), control('M'), control('O'), control('P'), control('Q'), control('R'),
        control('T'), control('U'), control('V', E::Paste), control('W'),
        control('Y', E::Nothing, true), control('Z', E::Nothing, true),
        controlShift('N'), controlShift('S'), controlShift('X'), controlShift('Z', true),
        // Keys without a character: never announced.
        silent("Tab", Qt::Key_Tab, none, "\t", E::FocusNext),
        silent("Shift+Tab", Qt::Key_Backtab, shift, "", E::FocusNext),
        silent("Delete", Qt::Key_Delete, none, "\x7f", E::Delete),
        silent("Left", Qt::Key_Left, none, "", E::Left),
        silent("Right", Qt::Key_Right, none, "", E::Right),
        silent("Shift+Left", Qt::Key_Left, shift, "", E::ShiftLeft),
        silent("Shift+Right", Qt::Key_Right, shift, "", E::ShiftRight),
        silent("Ctrl+Home", Qt::Key_Home, ctrl, "", E::DocumentStart),
        silent("Ctrl+End", Qt::Key_End, ctrl, "", E::DocumentEnd),
        silent("Up", Qt::Key_Up, none, "", E::LayoutMove),
        silent("Down", Qt::Key_Down, none, "", E::LayoutMove),
        silent("Home", Qt::Key_Home, none, "", E::LayoutMove),
        silent("End", Qt::Key_End, none, "", E::LayoutMove),
        silent("PageUp", Qt::Key_PageUp, none, "", E::LayoutMove),
        silent("PageDown", Qt::Key_PageDown, none, "", E::LayoutMove),
        silent("F1", Qt::Key_F1, none, "", E::Nothing),
        silent("Insert", Qt::Key_Insert, none, "", E::Nothing),
        silent("ShiftAlone", Qt::Key_Shift, shift, "", E::Nothing),
        silent("Shift+Insert", Qt::Key_Insert, shift, "", E::Paste),
        silent("Ctrl+Insert", Qt::Key_Insert, ctrl, "", E::Copy),
        silent("Ctrl+1", Qt::Key_1, ctrl, "1", E::Nothing),
        // Alt combinations are menu keys: no character reaches the editor.
        silent("Alt+A", Qt::Key_A, alt, "a", E::Nothing),
        silent("Alt+Enter", Qt::Key_Return, alt, "\r", E::Nothing),
        {"Alt+Ж", static_cast<Qt::Key>(0x0416), alt, QString::fromUtf8("ж"), false, E::Nothing, false},
    };
    return keys;
}

// Writes the text as a C++ string literal. Going byte by byte doesn't split UTF-8, because the
// bytes of a multibyte character are all above 0x7F and match none of the cases; they are copied
// as they are.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

// There is no default label, so a compiler that warns about unhandled enumerators will point here
// when a gesture is added. The "?" is reached only by a value outside the list.
const char* gestureName(Gesture gesture)
{
    switch (gesture) {
    case Gesture::Yes: return "Gesture::Yes";
    case Gesture::No: return "Gesture::No";
    case Gesture::OK: return "Gesture::OK";
    case Gesture::Cancel: return "Gesture::Cancel";
    case Gesture::Escape: return "Gesture::Escape";
    case Gesture::Enter: return "Gesture::Enter";
    case Gesture::CloseBox: return "Gesture::CloseBox";
    }
    return "?";
}

// The names carry their enum's scope because they are printed as arguments of saveFailingAt() and
// have to compile there.
const char* saveFaultName(SaveFault fault)
{
    switch (fault) {
    case SaveFault::None: return "SaveFault::None";
    case SaveFault::CreateTemporary: return "SaveFault::CreateTemporary";
    case SaveFault::Flush: return "SaveFault::Flush";
    case SaveFault::Sync: return "SaveFault::Sync";
    case SaveFault::Rename: return "SaveFault::Rename";
    case SaveFault::SyncFolder: return "SaveFault::SyncFolder";
    }
    return "?";
}

// Gives a braced list that initialises a Script: three ticks followed by a held clipboard become
// {ticksAside(3), clipboardHeldAside()}, and an empty script becomes {}.
std::string describe(const Script& script)
{
    std::string out = "{";
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (i > 0)
            out += ", ";
        switch (script[i].kind) {
        case Aside::Kind::Ticks: out += "ticksAside(" + std::to_string(script[i].count) + ")"; break;
        case Aside::Kind::ClipboardHeld: out += "clipboardHeldAside()"; break;
        case Aside::Kind::ClipboardFree: out += "clipboardFreeAside()"; break;
        }
    }
    return out + "}";
}

// For a script that follows another argument: the comma comes with it. An empty script prints
// nothing, which leaves the builder's default argument to supply the same empty script.
std::string withScript(const Script& script)
{
    return script.empty() ? "" : ", " + describe(script);
}

} // namespace

// Only Ticks uses the count; the two clipboard asides below set it to 0, and describe() doesn't
// print it for them.
Aside ticksAside(int count) { return {Aside::Kind::Ticks, count}; }
Aside clipboardHeldAside() { return {Aside::Kind::ClipboardHeld, 0}; }
Aside clipboardFreeAside() { return {Aside::Kind::ClipboardFree, 0}; }

const std::vector<KeyRow>& keyTable()
{
    // Built on the first call, so static objects in other source files can use it whatever order
    // they are initialised in. The table is const afterwards, which keeps indexes and references
    // into it valid.
    static const std::vector<KeyRow> table = buildKeyTable();
    return table;
}

// The match is exact, including case: "a" gives 0 and "Z" gives 1, while "A" is not a key name and
// gives -1.
int keyIndex(const std::string& name)
{
    const auto& table = keyTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (name == table[i].name)
            return static_cast<int>(i);
    return -1;
}

// The builders change the step in place and return it, so calls can be chained. On a temporary, as
// in start().answer(Gesture::Yes), the result has to be copied into a Step; a reference to it
// would dangle once the statement ends.
Step& Step::answer(Gesture gesture, Script whileOpen)
{
    messages.push_back({gesture, std::move(whileOpen)});
    return *this;
}

Step& Step::enter(std::string answerText, Script whileOpen)
{
    // The gesture is only a filler here: dismissal has a meaning when accepted is false.
    inputs.push_back({true, std::move(answerText), Gesture::OK, std::move(whileOpen)});
    return *this;
}

Step& Step::dismiss(Gesture how, Script whileOpen)
{
    inputs.push_back({false, {}, how, std::move(whileOpen)});
    return *this;
}

Step& Step::saveTo(std::string file, int filterIndex, Script whileOpen)
{
    // The values are given by position, so a change to the order of SaveAnswer's fields must be
    // followed in all four save builders. The -1 means no limit on the write, and failAt, left
    // out, stays at None.
    saves.push_back({true, std::move(file), filterIndex, -1, std::move(whileOpen)});
    return *this;
}

// bytesThatFit has to be 0 or more: 0 is a disk that takes nothing, while a negative number means
// no limit and makes this an ordinary save.
Step& Step::saveToFullDisk(std::string file, long long bytesThatFit, Script whileOpen)
{
    saves.push_back({true, std::move(file), 0, bytesThatFit, std::move(whileOpen)});
    return *this;
}

// Leaves the write unlimited, so the chosen point is the only failure asked for. SaveFault::None
// would make it the same as saveTo() with file type 0.
Step& Step::saveFailingAt(std::string file, SaveFault point, Script whileOpen)
{
    saves.push_back({true, std::move(file), 0, -1, std::move(whileOpen), point});
    return *this;
}

Step& Step::cancelSave(Script whileOpen)
{
    saves.push_back({false, {}, 0, -1, std::move(whileOpen)});
    return *this;
}

// Replaces the script rather than adding to it, as a step has just one; after two calls the second
// counts.
Step& Step::onErrorBox(Script whileOpen)
{
    whileErrorBoxOpen = std::move(whileOpen);
    return *this;
}

Step& Step::shortcut()
{
    viaShortcut = true;
    return *this;
}

// Meant for an Open step, the only kind for which describe() prints it. Passing two zeros is the
// same as not calling it.
Step& Step::clockRan(std::int32_t ranTicks, std::int32_t ranSeconds)
{
    startTicks = ranTicks;
    startSeconds = ranSeconds;
    return *this;
}

namespace {
Step make(Step::Kind kind)
{
    Step step;
    step.kind = kind;
    return step;
}
} // namespace

Step open(std::optional<std::string> name, Script whilePromptOpen)
{
    Step step = make(Step::Kind::Open);
    // An empty string is still a name: it is entered with OK, while std::nullopt leaves the prompt
    // by Cancel.
    if (name)
        step.enter(*name, std::move(whilePromptOpen));
    else
        step.dismiss(Gesture::Cancel, std::move(whilePromptOpen));
    return step;
}

Step start() { return make(Step::Kind::Start); }
Step finish() { return make(Step::Kind::Finish); }

Step ticks(int count)
{
    Step step = make(Step::Kind::Ticks);
    step.count = count;
    return step;
}

Step clipboardHeld() { return make(Step::Kind::ClipboardHeld); }
Step clipboardFree() { return make(Step::Kind::ClipboardFree); }

Step clipboardGets(std::string text)
{
    Step step = make(Step::Kind::ClipboardGets);
    step.text = std::move(text);
    return step;
}

Step resize(int width, int height)
{
    Step step = make(Step::Kind::Resize);
    step.width = width;
    step.height = height;
    return step;
}

Step press(const std::string& keyName)
{
    Step step = make(Step::Kind::Key);
    // An unknown name is not reported here. It leaves -1 in key, so whoever indexes the table with
    // it has to check first, as describe() does.
    step.key = keyIndex(keyName);
    return step;
}

Step inputMethod(std::string text)
{
    Step step = make(Step::Kind::InputMethod);
    step.text = std::move(text);
    return step;
}

Step newFile() { return make(Step::Kind::New); }
Step saveAs() { return make(Step::Kind::SaveAs); }
Step exitProgram() { return make(Step::Kind::Exit); }
Step options() { return make(Step::Kind::Options); }
Step about() { return make(Step::Kind::About); }

// Prints the call that makes the step, then its answers grouped as messages, inputs, saves and the
// error box. Since the groups are separate lists, only the order within a group matters when the
// expression is built again. A new kind of step or a new builder needs its printed form here too.
std::string describe(const Step& step)
{
    std::ostringstream out;
    switch (step.kind) {
    case Step::Kind::Open: {
        // open() keeps the name as the step's first input answer, so it is read back from there.
        // The pointer is null for a step without one, and both branches below allow for that.
        const InputAnswer* name = step.inputs.empty() ? nullptr : &step.inputs.front();
        if (name != nullptr && name->accepted)
            out << "open(" << quoted(name->text) << withScript(name->whileOpen) << ")";
        else
            out << "open(std::nullopt" << (name != nullptr ? withScript(name->whileOpen) : "") << ")";
        // Either value alone is enough to print both, so a clock of 0 ticks and 5 seconds comes
        // out as .clockRan(0, 5).
        if (step.startTicks != 0 || step.startSeconds != 0)
            out << ".clockRan(" << step.startTicks << ", " << step.startSeconds << ")";
        break;
    }
    case Step::Kind::Start: out << "start()"; break;
    case Step::Kind::Finish: out << "finish()"; break;
    case Step::Kind::Ticks: out << "ticks(" << step.count << ")"; break;
    case Step::Kind::ClipboardHeld: out << "clipboardHeld()"; break;
    case Step::Kind::ClipboardFree: out << "clipboardFree()"; break;
    case Step::Kind::ClipboardGets: out << "clipboardGets(" << quoted(step.text) << ")"; break;
    case Step::Kind::Resize: out << "resize(" << step.width << ", " << step.height << ")"; break;
    case Step::Kind::Key:
        out << "press(" << quoted(step.key >= 0 ? keyTable()[static_cast<std::size_t>(step.key)].name : std::string("?")) << ")";
        break;
    case Step::Kind::InputMethod: out << "inputMethod(" << quoted(step.text) << ")"; break;
    case Step::Kind::New: out << "newFile()"; break;
    case Step::Kind::SaveAs: out << "saveAs()"; break;
    case Step::Kind::Exit: out << "exitProgram()"; break;
    case Step::Kind::Options: out << "options()"; break;
    case Step::Kind::About: out << "about()"; break;
    }
    // The input answer of an Open step is already printed as the arguments of open(); a second
    // .enter() here would add another answer when the expression is compiled.
    if (step.kind != Step::Kind::Open) {
        if (step.viaShortcut)
            out << ".shortcut()";
        for (const MessageAnswer& m : step.messages)
            out << ".answer(" << gestureName(m.gesture) << withScript(m.whileOpen) << ")";
        for (const InputAnswer& i : step.inputs) {
            if (i.accepted)
                out << ".enter(" << quoted(i.text) << withScript(i.whileOpen) << ")";
            else
                out << ".dismiss(" << gestureName(i.dismissal) << withScript(i.whileOpen) << ")";
        }
    }
    // The tests go from the most special form to the plain one, and each branch matches one
    // builder. saveTo() prints its file type even when it is 0, because a script after it must
    // land in the third parameter.
    for (const SaveAnswer& s : step.saves) {
        // The script is the first argument of cancelSave(), so it is printed without the leading
        // comma withScript() would put there.
        if (!s.confirmed)
            out << ".cancelSave(" << (s.whileOpen.empty() ? "" : describe(s.whileOpen)) << ")";
        else if (s.failAt != SaveFault::None)
            out << ".saveFailingAt(" << quoted(s.file) << ", " << saveFaultName(s.failAt) << withScript(s.whileOpen)
                << ")";
        else if (s.writeLimit >= 0)
            out << ".saveToFullDisk(" << quoted(s.file) << ", " << s.writeLimit << withScript(s.whileOpen) << ")";
        else
            out << ".saveTo(" << quoted(s.file) << ", " << s.filterIndex << withScript(s.whileOpen) << ")";
    }
    // onErrorBox() has no default argument, so an empty script is left out altogether rather than
    // printed as an empty call.
    if (!step.whileErrorBoxOpen.empty())
        out << ".onErrorBox(" << describe(step.whileErrorBoxOpen) << ")";
    return out.str();
}

const std::vector<FolderEntry>& startingFolder()
{
    // The rows follow FolderEntry's field order: path, folder, bytes, write protection. Folders
    // have no bytes.
    static const std::vector<FolderEntry> entries = {
        {"sub", true, {}, false},
        {"adir", true, {}, false},
        {"plain.txt", false, "an earlier report\r\n", false},
        {"locked.txt", false, "kept as it is\r\n", true},
    };
    return entries;
}

std::string inFolder(const std::string& text, const std::string& folder)
{
    static const std::string placeholder = "{folder}";
    std::string out = text;
    // The search goes on behind the path just put in, so a folder whose own name contains the
    // placeholder can't be expanded again without end. With "/tmp", "{folder}/a {folder}/b" is
    // changed at 0, searched again from 4, changed at 7, and ends as "/tmp/a /tmp/b".
    for (std::size_t at = out.find(placeholder); at != std::string::npos;
         at = out.find(placeholder, at + folder.size()))
        out.replace(at, placeholder.size(), folder);
    return out;
}

// One indented line for each step, with a comma after the last one too, so the lines fit as they
// are into a braced Sequence. An empty sequence gives an empty string.
std::string describe(const Sequence& sequence)
{
    std::string out;
    for (const Step& step : sequence)
        out += "    " + describe(step) + ",\n";
    return out;
}

} // namespace model
