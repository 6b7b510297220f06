// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReferenceModel.h"

#include <algorithm>
#include <array>
#include <regex>
#include <utility>

namespace model {

namespace {

// Both kinds of break are one character in text_, so the caret steps over them in one move.
// length() counts them as two and editorText() writes them as CR LF.
constexpr char32_t paragraphBreak = U'\n';
constexpr char32_t lineBreak = 0x2028;

// Plain UTF-8, for the model's own use.
std::u32string decode(const std::string& utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // The first byte tells the length of the sequence; the masks on the next line keep its
        // payload bits. For D0 98 the length is 2, and 0x10 shifted by 6 with 0x18 added gives
        // U+0418.
        const std::size_t length = byte < 0x80 ? 1 : byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : 2;
        char32_t codePoint = length == 1 ? byte : length == 2 ? (byte & 0x1fU) : length == 3 ? (byte & 0x0fU) : (byte & 0x07U);
        // The second condition keeps a sequence cut off at the end of the string from reading past
        // it.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3fU);
        out += codePoint;
        i += length;
    }
    return out;
}

// The reverse of decode(): U+0418 becomes D0 98 again. Dialog records and observations hold UTF-8,
// while the model edits code points.
std::string encode(const std::u32string& text)
{
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// Windows-1251 bytes 0x80 to 0xBF; 0x98 is not assigned. 0xC0 to 0xFF are
// А to я in order, below 0x80 it is ASCII.
constexpr std::array<char32_t, 64> upperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Adds in unsigned arithmetic because signed overflow is undefined: 2147483647 goes to
// -2147483648. Open may start the counters at a value that close to the limit.
std::int32_t plusOne(std::int32_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1U);
}

// The numbers ask() returns for the plain gestures, so that Escape and Enter give the same result
// as a click on the button they stand for.
int resultOf(Button button)
{
    switch (button) {
    case Button::Yes: return 6;
    case Button::No: return 7;
    case Button::OK: return 1;
    case Button::Cancel: return 2;
    }
    return 2;
}

bool has(const std::vector<Button>& buttons, Button button)
{
    return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

// A path as a folder path: no doubled and no trailing separators.
std::string cleaned(const std::string& path)
{
    // "/a//b/" becomes "/a/b". The size check below keeps a lone "/" from becoming empty.
    std::string out;
    for (const char c : path)
        if (!(c == '/' && !out.empty() && out.back() == '/'))
            out += c;
    if (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

// Stands above and below the text in a saved report, so its length is part of the bytes compared.
const std::string separatorLine(25, '=');

} // namespace

// Fills the model's folder from startingFolder(), the same layout the caller gives the real one.
// Paths are relative to the folder and have no slash at the end.
ReferenceModel::ReferenceModel(std::string folder)
    : folder_(std::move(folder))
{
    for (const FolderEntry& entry : startingFolder())
        files_[entry.path] = Node{entry.folder, entry.bytes, entry.writeProtected};
}

// Gives exactly one byte per character; what the code page lacks becomes "?". The comparison of
// saved files rests on this.
std::string ReferenceModel::toWindows1251(const std::u32string& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text) {
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c >= 0x0410 && c <= 0x044F) {
            // The letters from А to я lie in the same order in both sets, so an offset is enough:
            // И, U+0418, gives 0xC0 + 8 = 0xC8.
            bytes += static_cast<char>(0xC0 + (c - 0x0410));
        } else {
            // The place in the table gives the byte: U+20AC stands at index 8 and becomes 0x88.
            // The zero for the unassigned byte can't match, since characters below 0x80 were dealt
            // with above.
            const auto at = std::find(upperHalf.begin(), upperHalf.end(), c);
            bytes += at == upperHalf.end() ? '?' : static_cast<char>(0x80 + (at - upperHalf.begin()));
        }
    }
    return bytes;
}

// Adds a full stop unless the last byte is "." or sorts before it, as "!" and the space do; "?"
// sorts after it, so "Why?" becomes "Why?.". The cast matters for Cyrillic endings, whose bytes
// would be negative as signed char.
std::string ReferenceModel::errorBoxText(const std::string& message)
{
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.')
        return message;
    return message + ".";
}

// Whether a user could do this step now. It has to be asked before take(), which does not check
// again: a hidden button can't be clicked, and some keys are allowed only while the editor is
// locked.
bool ReferenceModel::canTake(const Step& step) const
{
    if (ended())
        return false;
    switch (step.kind) {
    case Step::Kind::Start: return startShown_;
    case Step::Kind::Finish: return finishShown_;
    case Step::Kind::Key: {
        if (step.key < 0 || static_cast<std::size_t>(step.key) >= keyTable().size())
            return false;
        return !keyTable()[static_cast<std::size_t>(step.key)].onlyReadOnly || readOnly_;
    }
    case Step::Kind::InputMethod: return !readOnly_ && !step.text.empty();
    default: return true;
    }
}

// Does to the model what ProgramUnderTest::take() does to the window. ask(), prompt() and
// saveReport() read step_ without a check, so they may run only inside this call.
void ReferenceModel::take(const Step& step)
{
    step_ = &step;
    nextMessage_ = nextInput_ = nextSave_ = 0;
    errorBoxScript_ = step.whileErrorBoxOpen;

    switch (step.kind) {
    case Step::Kind::Open:
        // Set before formActivate(), because ticks during the name prompt already count on from
        // here.
        tickCount_ = step.startTicks;
        elapsedSeconds_ = step.startSeconds;
        dispatch(&ReferenceModel::formActivate);
        break;
    case Step::Kind::Start: dispatch(&ReferenceModel::startClick); break;
    case Step::Kind::Finish: dispatch(&ReferenceModel::finishClick); break;
    case Step::Kind::Ticks:
        // Each tick is dispatched by itself, so a failing one doesn't stop the rest: three ticks
        // with the clipboard held give three error boxes.
        for (int i = 0; i < step.count; ++i)
            dispatch(&ReferenceModel::tick);
        break;
    case Step::Kind::ClipboardHeld: clipboardHeld_ = true; break;
    case Step::Kind::ClipboardFree: clipboardHeld_ = false; break;
    case Step::Kind::ClipboardGets:
        clipboard_ = decode(step.text);
        // Text from another program; applyKey() won't paste it while this is false.
        clipboardOwn_ = false;
        break;
    case Step::Kind::Resize:
        // Taken as given, even below the minimum; keepGeometry() corrects it at the next tick that
        // gets that far.
        width_ = step.width;
        height_ = step.height;
        break;
    case Step::Kind::Key: {
        const KeyRow& key = keyTable()[static_cast<std::size_t>(step.key)];
        // The key is announced before it changes the text, so the count lags by one: with three
        // characters in the editor, typing a fourth shows 3. A locked editor announces it as well,
        // though applyKey() then inserts nothing.
        if (key.characterKey)
            dispatch(&ReferenceModel::keyPress);
        applyKey(key);
        break;
    }
    case Step::Kind::InputMethod:
        // Committed text arrives as one character after the other, each
        // announced before it goes in.
        for (const char32_t c : decode(step.text)) {
            // For "ab" committed to an empty editor the announcements count 0 and then 1, so the
            // caption ends at 1 with two characters in the text.
            dispatch(&ReferenceModel::keyPress);
            replaceSelection(std::u32string(1, c));
        }
        break;
    case Step::Kind::New: dispatch(&ReferenceModel::newClick); break;
    case Step::Kind::SaveAs: dispatch(&ReferenceModel::saveAsClick); break;
    case Step::Kind::Exit: dispatch(&ReferenceModel::exitClick); break;
    case Step::Kind::Options: dispatch(&ReferenceModel::optionsClick); break;
    case Step::Kind::About: dispatch(&ReferenceModel::aboutClick); break;
    }

    step_ = nullptr;
    errorBoxScript_.clear();
}

// Takes over a caret position that depends on how the lines wrap, which the model doesn't work
// out; applyKey() leaves LayoutMove alone for that reason. Positions are in characters and are
// held within the text.
void ReferenceModel::caretMovedByLayout(std::int64_t anchor, std::int64_t position)
{
    const auto limit = static_cast<std::int64_t>(text_.size());
    anchor_ = static_cast<std::size_t>(std::clamp<std::int64_t>(anchor, 0, limit));
    caret_ = static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, limit));
}

void ReferenceModel::windowResizedTo(int width, int height)
{
    width_ = width;
    height_ = height;
}

// Runs a handler as the program's event loop would. A Failure ends the handler where it was thrown
// and shows as an error box; what the handler changed before that stays changed.
void ReferenceModel::dispatch(void (ReferenceModel::*handler)())
{
    try {
        (this->*handler)();
    } catch (const Failure& failure) {
        showError(failure.message);
    }
}

// One error box at a time: what goes wrong while one is open is dropped.
void ReferenceModel::showError(const std::string& message)
{
    // Leaves no record either. With the clipboard held and ticks behind the box, those ticks still
    // count but add no second box.
    if (errorBoxOpen_)
        return;
    errorBoxOpen_ = true;
    DialogRecord box;
    box.kind = DialogRecord::Kind::Error;
    box.caption = "Tastorun";
    box.text = errorBoxText(message);
    box.buttons = {Button::OK};
    dialogs_.push_back(box);
    // Taken out before it runs, so the script serves one box per step, as in DesktopDialogs.
    const Script whileOpen = std::exchange(errorBoxScript_, {});
    run(whileOpen);
    // Reached in spite of failing ticks, since run() dispatches them and dispatch() catches the
    // Failure.
    errorBoxOpen_ = false;
}

// The counterpart of ProgramUnderTest::run(). None of the asides asks a question, so the answer
// counters stand still while a dialog is open.
void ReferenceModel::run(const Script& script)
{
    for (const Aside& aside : script) {
        switch (aside.kind) {
        case Aside::Kind::Ticks:
            for (int i = 0; i < aside.count; ++i)
                dispatch(&ReferenceModel::tick);
            break;
        case Aside::Kind::ClipboardHeld: clipboardHeld_ = true; break;
        case Aside::Kind::ClipboardFree: clipboardHeld_ = false; break;
        }
    }
}

// A refused prompt still gives a name, the default one. The file name made from it is no path yet,
// which saveFileChosen_ records for saveReport().
void ReferenceModel::formActivate()
{
    userName_ = prompt("Name", "Введите Ваше имя:", "Иван Петров");
    saveFileName_ = userName_ + ".txt";
    saveFileChosen_ = false;
}

void ReferenceModel::startClick()
{
    running_ = 1;
    // Starting at 1 makes the first second nine ticks long, as tick() acts on 10; after that the
    // count restarts at 0 and a second takes ten.
    tickCount_ = 1;
    startShown_ = false;
    readOnly_ = false;
}

void ReferenceModel::finishClick()
{
    // Looks at the lock before setting it: Finish hides its button only if the editor was open, so
    // a click without a start leaves it shown.
    if (!readOnly_)
        finishShown_ = false;
    running_ = 0;
    readOnly_ = true;
}

// The order decides what survives a held clipboard: the counters and the seconds caption are
// already updated when the failure comes, while the clipboard and the layout are left alone.
void ReferenceModel::tick()
{
    tickCount_ = plusOne(tickCount_);
    // Ticks count even when no test runs, but turn into seconds only while one does. The test is
    // for exactly 10, so a count already beyond it passes without adding a second.
    if (running_ == 1 && tickCount_ == 10) {
        elapsedSeconds_ = plusOne(elapsedSeconds_);
        tickCount_ = 0;
    }
    seconds_ = std::to_string(elapsedSeconds_);
    if (clipboardHeld_)
        throw Failure{"Cannot open clipboard"};
    // Emptied at each tick that gets this far, so a copy can be pasted only until the next such
    // tick. clipboardOwn_ may stay true, as Paste also checks for empty text.
    clipboard_.clear();
    keepGeometry();
}

// Counts the text as it is before the key goes in. With no seconds yet the rate keeps its old
// caption, which avoids dividing by zero. The division drops the remainder: 50 characters in 7
// seconds give 3000 / 7 = 428.
void ReferenceModel::keyPress()
{
    const std::int64_t n = length();
    count_ = std::to_string(n);
    if (elapsedSeconds_ != 0)
        rate_ = std::to_string(n * 60 / elapsedSeconds_);
}

// Works from the window inwards, each value resting on the one before. At the smallest size, 605
// by 110, the editor is 595 by 10, the captions stand at 17, the values at 41 and the buttons at
// 25.
void ReferenceModel::keepGeometry()
{
    if (width_ <= 605)
        width_ = 605;
    if (height_ <= 110)
        height_ = 110;
    editorWidth_ = width_ - 10;
    editorHeight_ = height_ - 100;
    for (int& top : captionTop_)
        top = editorHeight_ + 7;
    for (int i = 0; i < 3; ++i)
        valueTop_[i] = captionTop_[i] + 24;
    buttonTop_[0] = buttonTop_[1] = captionTop_[0] + 8;
}

void ReferenceModel::saveAsClick()
{
    saveReport();
}

// Every save stops the test and locks the editor, whichever command asked
// for it; false when the dialog was cancelled.
bool ReferenceModel::saveReport()
{
    // Done before the dialog opens, so a cancelled save leaves the test stopped and the editor
    // locked too.
    running_ = 0;
    readOnly_ = true;
    saveTitle_ = "Save ...";

    DialogRecord dialog;
    dialog.kind = DialogRecord::Kind::Save;
    dialog.text = saveTitle_;
    if (saveFileChosen_) {
        // The path a save chose opens in its own folder.
        const std::size_t slash = saveFileName_.rfind('/');
        // A path directly under the root has its slash at 0, where the text before it would be
        // empty, so the root is named outright.
        dialog.directory = slash == 0 ? "/" : saveFileName_.substr(0, slash);
        dialog.fileName = saveFileName_.substr(slash + 1);
    } else {
        // The user's name is a file name in the initial folder, never a
        // path: a slash in it is not a folder (the model's names are short
        // and never "." or "..", the other things Linux refuses).
        dialog.directory = isFolder(saveInitialDir_) ? cleaned(saveInitialDir_) : "";
        dialog.fileName = saveFileName_;
        // A name typed as "a/b" proposes "a_b.txt"; saveFileName_ itself keeps the slash.
        std::replace(dialog.fileName.begin(), dialog.fileName.end(), '/', '_');
    }
    dialog.filterIndex = saveFilterIndex_;
    dialog.defaultSuffix = "txt";
    dialog.confirmOverwrite = true;
    dialog.filterNames = {"Текстовые файлы", "Все файлы"};
    dialogs_.push_back(dialog);

    // The same rule as in DesktopDialogs: the next save answer of the step, or the default one
    // when they run out.
    const SaveAnswer answer = nextSave_ < step_->saves.size() ? step_->saves[nextSave_++] : SaveAnswer{};
    run(answer.whileOpen);
    if (!answer.confirmed)
        return false;
    // Kept before the write is tried, so a save that fails still leaves its path and filter for
    // the next dialog.
    saveFileName_ = folder_ + "/" + answer.file;
    saveFileChosen_ = true;
    saveFilterIndex_ = answer.filterIndex;

    // Built after the asides have run, so it holds the captions as they stand when the dialog
    // closes. All six lines end in CR LF, the last one included.
    std::u32string report;
    for (const std::u32string& line :
         {decode(userName_) + U":", decode(separatorLine), decode(editorText()), decode(separatorLine),
          decode("Вы написали " + count_ + " байт за " + seconds_ + " сек."),
          decode("Ваш результат: " + rate_ + " (зн/мин)")})
        report += line + U"\r\n";
    // A Failure from here passes through New and Exit as well and ends them, so the text isn't
    // cleared and the program doesn't close after a failed write.
    write(answer.file, toWindows1251(report), answer);
    return true;
}

// The question New and Exit end with; false when the user wanted the text
// kept and cancelled the save, which stops the command.
bool ReferenceModel::askToSave()
{
    // Whatever isn't Yes, the close box included, means going on without a save.
    if (ask(DialogRecord::Kind::Confirmation, "Хотите сохранить этот текст?", {Button::Yes, Button::No}) != 6)
        return true;
    return saveReport();
}

// Makes its checks in turn and changes files_ only in its last line, so a failure leaves the old
// file as it was. The file is given relative to the test folder.
void ReferenceModel::write(const std::string& file, const std::string& bytes, const SaveAnswer& answer)
{
    const Failure cannotCreate{"Cannot create file " + folder_ + "/" + file};
    const std::size_t slash = file.rfind('/');
    // A file in a subfolder needs that folder to exist already: for "a/b/c.txt" the entry "a/b"
    // must be there and be a folder. Without a slash the parent is the test folder itself.
    if (slash != std::string::npos) {
        const auto parent = files_.find(file.substr(0, slash));
        if (parent == files_.end() || !parent->second.folder)
            throw cannotCreate;
    }
    const auto target = files_.find(file);
    if (target != files_.end() && (target->second.folder || target->second.writeProtected))
        throw cannotCreate;
    // The report goes to a file beside the target first, which replaces the
    // target only once it is whole and on the disk: a full disk, or a
    // failure at any step up to the folder's sync, leaves everything as it
    // was. Where the new file can't be made or put in place the file can't
    // be created; the later steps fail as writing.
    if (answer.failAt == SaveFault::CreateTemporary || answer.failAt == SaveFault::Rename)
        throw cannotCreate;
    if (answer.failAt != SaveFault::None)
        throw Failure{"Stream write error"};
    // Compares the whole report at once, where DesktopDisk counts down write by write. A report of
    // exactly the limit fits; one byte more fails.
    if (answer.writeLimit >= 0 && static_cast<long long>(bytes.size()) > answer.writeLimit)
        throw Failure{"Stream write error"};
    files_[file] = Node{false, bytes, false};
}

// Knows the root, the test folder and what files_ lists below it; a path elsewhere counts as no
// folder, and the save dialog then gets an empty directory.
bool ReferenceModel::isFolder(const std::string& path) const
{
    const std::string clean = cleaned(path);
    if (clean == "/" || clean == folder_)
        return true;
    // The slash belongs to the prefix, so that "/tmp/t2" isn't taken to lie in "/tmp/t".
    if (clean.compare(0, folder_.size() + 1, folder_ + "/") != 0)
        return false;
    const auto node = files_.find(clean.substr(folder_.size() + 1));
    return node != files_.end() && node->second.folder;
}

// Records the question, runs the asides and returns the number of the button pressed. Callers
// compare with the one number that means yes to them, 6 or 1.
int ReferenceModel::ask(DialogRecord::Kind kind, const std::string& text, std::vector<Button> given)
{
    DialogRecord dialog;
    dialog.kind = kind;
    dialog.caption = kind == DialogRecord::Kind::Confirmation ? "Confirm" : "Warning";
    dialog.text = text;
    // Walks a fixed order, so the buttons are shown as Yes, No, OK, Cancel however the caller
    // listed them.
    for (const Button button : {Button::Yes, Button::No, Button::OK, Button::Cancel})
        if (has(given, button))
            dialog.buttons.push_back(button);
    // Yes and No give Yes for Enter and No for Escape; OK and Cancel give OK and Cancel; OK alone
    // serves for both.
    dialog.defaultButton = has(dialog.buttons, Button::OK) ? Button::OK : Button::Yes;
    dialog.escapeButton = has(dialog.buttons, Button::Cancel) ? Button::Cancel
                        : has(dialog.buttons, Button::No)     ? Button::No
                                                              : Button::OK;
    dialogs_.push_back(dialog);

    const MessageAnswer answer =
        nextMessage_ < step_->messages.size() ? step_->messages[nextMessage_++] : MessageAnswer{};
    run(answer.whileOpen);
    switch (answer.gesture) {
    case Gesture::Yes: return 6;
    case Gesture::No: return 7;
    case Gesture::OK: return 1;
    case Gesture::Cancel: return 2;
    case Gesture::Escape: return resultOf(dialog.escapeButton);
    case Gesture::Enter: return resultOf(dialog.defaultButton);
    // Cancel's number, whichever buttons were shown, so closing the box agrees to neither New nor
    // Exit.
    case Gesture::CloseBox: return 2;
    }
    return 2;
}

// Returns the default text when refused, so callers can't tell that from the default accepted. The
// window's dialogs return no value there and leave the fallback to the program.
std::string ReferenceModel::prompt(const std::string& caption, const std::string& line, const std::string& defaultText)
{
    DialogRecord dialog;
    dialog.kind = DialogRecord::Kind::Input;
    dialog.caption = caption;
    dialog.text = line;
    dialog.defaultText = defaultText;
    dialogs_.push_back(dialog);

    const InputAnswer answer = nextInput_ < step_->inputs.size() ? step_->inputs[nextInput_++] : InputAnswer{};
    run(answer.whileOpen);
    return answer.accepted ? inFolder(answer.text, folder_) : defaultText;
}

// The folder the Options command keeps is the one typed, less one
// separator (a backslash or a slash) at its end, except where that separator
// is all there is or is the root of a drive (c:\ or d:/); nothing else about
// it is changed or checked.
void ReferenceModel::setInitialDir(const std::string& folder)
{
    // The group needs at least one character, and its last may not be a colon. So "/tmp/a/" loses
    // its slash and "a//" becomes "a/", while "/" and "c:\" don't match and are kept whole.
    static const std::regex lessOneSeparator(R"(^([\s\S]*[^:])[\\/]$)");
    std::smatch kept;
    saveInitialDir_ = std::regex_match(folder, kept, lessOneSeparator) ? kept[1].str() : folder;
}

// Asks twice, first about the new file and then about saving; a no to the first or a cancelled
// save leaves the text in place. Clearing comes last, since the report is made from the text and
// captions it resets.
void ReferenceModel::newClick()
{
    if (ask(DialogRecord::Kind::Confirmation, "Вы действительно хотите создать новый файл?", {Button::Yes, Button::No}) != 6)
        return;
    if (!askToSave())
        return;
    running_ = 0;
    elapsedSeconds_ = 0;
    text_.clear();
    // Has to go with the clearing of the text, as positions left behind would point past its end.
    anchor_ = caret_ = 0;
    readOnly_ = true;
    startShown_ = finishShown_ = true;
    count_ = seconds_ = rate_ = "0";
}

void ReferenceModel::exitClick()
{
    // This question has OK and Cancel, so agreement is 1 here and not 6.
    if (ask(DialogRecord::Kind::Confirmation, "Вы действительно хотите выйти?", {Button::OK, Button::Cancel}) != 1)
        return;
    if (!askToSave())
        return;
    // The request is counted and nothing else is reset, so the last observation still shows the
    // state at the exit.
    ++terminateRequests_;
}

void ReferenceModel::optionsClick()
{
    // A refused prompt returns "c:", so cancelling replaces a folder set earlier as well.
    setInitialDir(prompt("Настройка", "Введите каталог, в котором сохранится текст", "c:"));
}

void ReferenceModel::aboutClick()
{
    // The names in the credits are the implementer's; the dialog is
    // compared by the text's shape.
    const std::size_t before = dialogs_.size();
    ask(DialogRecord::Kind::Warning, "", {Button::OK});
    // Found by the index taken before ask(), because ticks behind the dialog may have added an
    // error box after it, and the last record need not be this one.
    dialogs_[before].credits = true;
}

// The text as it is observed and saved, with both kinds of break written as CR LF.
std::string ReferenceModel::editorText() const
{
    std::u32string text;
    for (const char32_t c : text_) {
        if (c == paragraphBreak || c == lineBreak)
            text += U"\r\n";
        else
            text += c;
    }
    return encode(text);
}

// Agrees with editorText() in characters, not in bytes: "ab", a break and "c" count 5. A Cyrillic
// letter or an emoji counts 1.
std::int64_t ReferenceModel::length() const
{
    std::int64_t n = 0;
    for (const char32_t c : text_)
        n += (c == paragraphBreak || c == lineBreak) ? 2 : 1;
    return n;
}

// Also inserts when nothing is selected and deletes when given nothing. With "abcdef", the anchor
// at 4 and the caret at 1, inserting "X" gives "aXef" and leaves both at 2.
void ReferenceModel::replaceSelection(const std::u32string& inserted)
{
    const std::size_t from = std::min(anchor_, caret_);
    const std::size_t to = std::max(anchor_, caret_);
    text_.replace(from, to - from, inserted);
    anchor_ = caret_ = from + inserted.size();
}

// What the editor does with a key. Locked, it still selects and copies.
void ReferenceModel::applyKey(const KeyRow& key)
{
    using E = KeyRow::Effect;
    const bool selection = anchor_ != caret_;
    // Stops the caret keys too while locked, and not just the ones that edit.
    if (readOnly_ && key.effect != E::SelectAll && key.effect != E::Copy)
        return;
    switch (key.effect) {
    case E::Insert: replaceSelection(decode(key.text.toStdString())); break;
    case E::LineBreak: replaceSelection(std::u32string(1, paragraphBreak)); break;
    case E::SoftBreak: replaceSelection(std::u32string(1, lineBreak)); break;
    case E::Backspace:
        if (selection) {
            replaceSelection({});
        } else if (caret_ > 0) {
            // Takes a whole break at once, since it is one character here. The anchor follows the
            // caret so that no selection is left behind.
            text_.erase(caret_ - 1, 1);
            anchor_ = --caret_;
        }
        break;
    case E::Delete:
        if (selection)
            replaceSelection({});
        else if (caret_ < text_.size())
            text_.erase(caret_, 1);
        break;
    case E::SelectAll:
        // The caret ends up after the text, the anchor before it; a later ShiftLeft or ShiftRight
        // goes on from that end.
        anchor_ = 0;
        caret_ = text_.size();
        break;
    case E::Copy:
        // The copy is plain text: breaks of either kind become line feeds,
        // a no-break space a space.
        if (selection) {
            // Set only when something is copied. Copy with no selection leaves the clipboard and
            // its owner as they were.
            clipboardOwn_ = true;
            clipboard_ = text_.substr(std::min(anchor_, caret_), std::max(anchor_, caret_) - std::min(anchor_, caret_));
            // Because of this a soft break comes back as a paragraph break when pasted.
            for (char32_t& c : clipboard_) {
                if (c == lineBreak)
                    c = U'\n';
                else if (c == 0x00A0)
                    c = U' ';
            }
        }
        break;
    case E::Paste:
        // The editor takes only its own copies, never another program's.
        if (clipboardOwn_ && !clipboard_.empty())
            replaceSelection(clipboard_);
        break;
    case E::Left:
        // With a selection, Left and Right just go to its near end on that side without a further
        // step.
        if (selection)
            anchor_ = caret_ = std::min(anchor_, caret_);
        else if (caret_ > 0)
            anchor_ = --caret_;
        break;
    case E::Right:
        if (selection)
            anchor_ = caret_ = std::max(anchor_, caret_);
        else if (caret_ < text_.size())
            anchor_ = ++caret_;
        break;
    case E::ShiftLeft:
        // Moves the caret and leaves the anchor, which makes, grows or shrinks the selection.
        if (caret_ > 0)
            --caret_;
        break;
    case E::ShiftRight:
        if (caret_ < text_.size())
            ++caret_;
        break;
    case E::DocumentStart: anchor_ = caret_ = 0; break;
    case E::DocumentEnd: anchor_ = caret_ = text_.size(); break;
    case E::LayoutMove:
    case E::FocusNext:
    case E::Nothing: break;
    }
}

// Gives the fields ProgramUnderTest::observe() reads from the window. The editor's left and top
// aren't set, so they stay 0 and the real editor is expected in that corner.
Observation ReferenceModel::observe() const
{
    Observation o;
    o.running = running_;
    o.tickCount = tickCount_;
    o.elapsedSeconds = elapsedSeconds_;
    o.text = editorText();
    o.textLength = length();
    o.readOnly = readOnly_;
    o.startShown = startShown_;
    o.finishShown = finishShown_;
    o.count = count_;
    o.seconds = seconds_;
    o.rate = rate_;
    o.userName = userName_;
    o.saveTitle = saveTitle_;
    o.saveFileName = saveFileName_;
    o.saveInitialDir = saveInitialDir_;
    o.saveFilterIndex = saveFilterIndex_;
    o.width = width_;
    o.height = height_;
    o.editorWidth = editorWidth_;
    o.editorHeight = editorHeight_;
    std::copy(std::begin(captionTop_), std::end(captionTop_), o.captionTops);
    std::copy(std::begin(valueTop_), std::end(valueTop_), o.valueTops);
    std::copy(std::begin(buttonTop_), std::end(buttonTop_), o.buttonTops);
    o.clipboard = encode(clipboard_);
    o.terminateRequests = terminateRequests_;
    // Adds the slash that marks a folder only here; in files_ a folder is told by its flag.
    for (const auto& [path, node] : files_)
        o.files[node.folder ? path + "/" : path] = node.folder ? std::string() : node.bytes;
    o.dialogs = dialogs_;
    return o;
}

} // namespace model
