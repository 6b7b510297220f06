// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramUnderTest.h"

#include "Tastorun.h"
#include "TestHooks.h"
#include "TestSwitches.h"

#include "platform/Application.h"
#include "ClipboardBackend.h"
#include "DialogHost.h"
#include "Error.h"
#include "BackgroundRemoval.h"
#include "FileWriter.h"
#include "QtHandles.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace model {

namespace {

// Turns the platform's button into the records' own enum, so that the window's dialogs and the
// model's compare with ==. The return after the switch is for a value outside the four.
Button buttonOf(platform::DialogButton button)
{
    switch (button) {
    case platform::DialogButton::Yes: return Button::Yes;
    case platform::DialogButton::No: return Button::No;
    case platform::DialogButton::OK: return Button::OK;
    case platform::DialogButton::Cancel: return Button::Cancel;
    }
    return Button::OK;
}

// The result a dialog gives when this button is pressed. showMessage() uses it for Escape and
// Enter, which press a button the request itself names.
platform::DialogResult pressing(platform::DialogButton button)
{
    switch (button) {
    case platform::DialogButton::Yes: return platform::DialogResult::Yes;
    case platform::DialogButton::No: return platform::DialogResult::No;
    case platform::DialogButton::OK: return platform::DialogResult::OK;
    case platform::DialogButton::Cancel: return platform::DialogResult::Cancel;
    }
    return platform::DialogResult::Cancel;
}

// Reads in binary mode so that CR LF and Windows-1251 bytes arrive unchanged. A file that can't be
// opened reads as an empty string.
std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The offscreen platform warns at every window shown that it can't pass on
// size hints; thousands of windows come up in a soak.
void quietenSizeHintWarnings()
{
    // Static, so the handler goes in once per process however many windows are made. Installed a
    // second time, it would get itself back as the previous handler and call itself without end.
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message.contains(QLatin1String("propagateSizeHints")))
                return;
            if (previous != nullptr)
                previous(type, context, message);
        });
}

// The disk and the system as the save answer has them: a disk that takes
// only so many bytes, or one step of the write that fails.
class DesktopDisk final : public platform::WriteFaults {
public:
    // Copies the two values it needs, because the answer is a local of showSaveDialog() and is
    // gone by the time the report is written.
    explicit DesktopDisk(const SaveAnswer& answer)
        : room_(answer.writeLimit), failAt_(answer.failAt)
    {
    }

    // Asked before a step of the write; true makes that step fail. With a limit of 100, a write of
    // 60 passes and leaves 40, then a write of 50 fails and the 40 stay.
    bool fails(platform::WriteStep step, std::int64_t bytes) override
    {
        if (step == platform::WriteStep::Write && room_ >= 0) {
            if (bytes > room_)
                return true;
            room_ -= bytes;
            return false;
        }
        // The test for None must come first: faultAt() gives None for a Write too, so without it a
        // disk with no limit and no fault would fail its writes.
        return failAt_ != SaveFault::None && failAt_ == faultAt(step);
    }

private:
    static SaveFault faultAt(platform::WriteStep step)
    {
        switch (step) {
        case platform::WriteStep::CreateTemporary: return SaveFault::CreateTemporary;
        case platform::WriteStep::Flush: return SaveFault::Flush;
        case platform::WriteStep::Sync: return SaveFault::Sync;
        case platform::WriteStep::Rename: return SaveFault::Rename;
        case platform::WriteStep::SyncFolder: return SaveFault::SyncFolder;
        // A write has no fault of its own here; it fails through the byte limit in fails().
        case platform::WriteStep::Write: break;
        }
        return SaveFault::None;
    }

    // Bytes the disk still takes; negative means no limit.
    long long room_;
    SaveFault failAt_;
};

} // namespace

// Answers the dialogs as the current step says, in the order they come, and
// records every one. While a dialog is "open" the step's asides run; Escape
// and Enter press what the dialog itself makes of them.
class DesktopDialogs final : public platform::DialogHost {
public:
    using Run = std::function<void(const Script&)>;

    // Must come before the step acts on the window. It keeps a pointer to the step, which
    // therefore has to live until end(), and starts the answers again from the first of each kind.
    void begin(const Step& step, Run run)
    {
        step_ = &step;
        run_ = std::move(run);
        nextMessage_ = nextInput_ = nextSave_ = 0;
        errorBoxScript_ = step.whileErrorBoxOpen;
    }

    // From here a dialog finds no step and gets the default answer. The records in shown_ stay,
    // since they cover the whole run.
    void end()
    {
        step_ = nullptr;
        errorBoxScript_.clear();
    }

    const std::vector<DialogRecord>& shown() const { return shown_; }

    // Records the request, runs the asides, then answers. The record goes in before the asides so
    // that an error box they raise is listed after the dialog it came up over, as in the model.
    platform::DialogResult showMessage(const platform::MessageRequest& request) override
    {
        DialogRecord record;
        record.kind = request.kind == platform::MessageKind::Confirmation ? DialogRecord::Kind::Confirmation
                    : request.kind == platform::MessageKind::Warning      ? DialogRecord::Kind::Warning
                                                                          : DialogRecord::Kind::Error;
        record.caption = request.caption;
        record.text = request.text;
        for (const platform::DialogButton button : request.buttons)
            record.buttons.push_back(buttonOf(button));
        record.defaultButton = buttonOf(request.defaultButton);
        record.escapeButton = buttonOf(request.escapeButton);
        shown_.push_back(record);

        // Error boxes take nothing from the step's message answers, so an unexpected one doesn't
        // shift the answers meant for the questions.
        if (request.kind == platform::MessageKind::Error) {
            // The script is taken out before it runs: a further error box raised by its ticks then
            // finds an empty script and can't start it again.
            const Script whileOpen = std::exchange(errorBoxScript_, {});
            run_(whileOpen);
            return platform::DialogResult::OK;
        }
        // The answer is copied and the counter moved on before the asides run. When the step has
        // no answers left, or no step is under way, the default answer serves.
        const MessageAnswer answer = step_ != nullptr && nextMessage_ < step_->messages.size()
                                       ? step_->messages[nextMessage_++]
                                       : MessageAnswer{};
        run_(answer.whileOpen);
        switch (answer.gesture) {
        case Gesture::Yes: return platform::DialogResult::Yes;
        case Gesture::No: return platform::DialogResult::No;
        case Gesture::OK: return platform::DialogResult::OK;
        case Gesture::Cancel: return platform::DialogResult::Cancel;
        // Escape and Enter follow the buttons in the program's own request, so a wrong default or
        // escape button shows in what the program does next as well as in the record.
        case Gesture::Escape: return pressing(request.escapeButton);
        case Gesture::Enter: return pressing(request.defaultButton);
        // The close box gives Cancel even where the dialog has no Cancel button;
        // ReferenceModel::ask() returns 2 for the same gesture.
        case Gesture::CloseBox: return platform::DialogResult::Cancel;
        }
        return platform::DialogResult::Cancel;
    }

    // Gives no value when the prompt is refused, which leaves the choice of a fallback to the
    // program. Accepted text goes through inFolder() with the test folder, just as
    // ReferenceModel::prompt() does it, so both sides see the same string.
    std::optional<std::string> showInputPrompt(const platform::InputRequest& request) override
    {
        DialogRecord record;
        record.kind = DialogRecord::Kind::Input;
        record.caption = request.caption;
        record.text = request.prompt;
        record.defaultText = request.defaultText;
        shown_.push_back(record);

        const InputAnswer answer = step_ != nullptr && nextInput_ < step_->inputs.size()
                                     ? step_->inputs[nextInput_++]
                                     : InputAnswer{};
        run_(answer.whileOpen);
        if (!answer.accepted)
            return std::nullopt;
        return inFolder(answer.text, folder);
    }

    // Answers with a path in the test folder and, when confirmed, sets up the disk the following
    // write will meet. A cancelled dialog sets no faults.
    std::optional<platform::SaveChoice> showSaveDialog(const platform::SaveRequest& request) override
    {
        DialogRecord record;
        record.kind = DialogRecord::Kind::Save;
        record.text = request.title;
        record.directory = request.directory;
        record.fileName = request.fileName;
        record.filterIndex = request.filterIndex;
        record.defaultSuffix = request.defaultSuffix;
        record.confirmOverwrite = request.confirmOverwrite;
        for (const platform::FileFilter& filter : request.filters)
            record.filterNames.push_back(filter.name);
        shown_.push_back(record);

        const SaveAnswer answer = step_ != nullptr && nextSave_ < step_->saves.size() ? step_->saves[nextSave_++]
                                                                                      : SaveAnswer{};
        run_(answer.whileOpen);
        if (!answer.confirmed)
            return std::nullopt;
        // The disk fills up, or the system fails a step, as the report is written.
        platform::setWriteFaults(std::make_unique<DesktopDisk>(answer));
        // The answer's file is relative to the test folder: "a/b.txt" in "/tmp/t" gives
        // "/tmp/t/a/b.txt". saveReport() in the model joins the two in the same way.
        return platform::SaveChoice{folder + "/" + answer.file, answer.filterIndex};
    }

    std::string folder;

private:
    // Not owned; null between steps.
    const Step* step_ = nullptr;
    Run run_;
    // One counter for each kind of dialog, so a save dialog between two questions doesn't use up a
    // message answer.
    std::size_t nextMessage_ = 0, nextInput_ = 0, nextSave_ = 0;
    // What happens while the step's first error box is open; later boxes in the step find it
    // empty.
    Script errorBoxScript_;
    std::vector<DialogRecord> shown_;
};

// The desktop's own clipboard, which the program empties; another program
// may hold it open, and then it can't be emptied.
class DesktopClipboard final : public platform::ClipboardBackend {
public:
    // The text thrown must match the Failure in ReferenceModel::tick(), since it ends up in a
    // dialog record that is compared.
    void clear() override
    {
        if (held)
            throw platform::Error("Cannot open clipboard");
        QGuiApplication::clipboard()->clear();
    }

    bool held = false;
};

// Brings the process back to a known start, puts the test's dialogs and clipboard in place, and
// builds the window last so that even its construction meets them. The folder must already be laid
// out.
ProgramUnderTest::ProgramUnderTest(std::string folder)
    : folder_(std::move(folder))
{
    quietenSizeHintWarnings();
    // The program keeps these in globals, which outlive a window; without the reset a run would
    // start with the values of the one before.
    Running = 0;
    TickCount = 0;
    ElapsedSeconds = 0;
    UserName.clear();
    platform::setWriteFaults(nullptr);
    QGuiApplication::clipboard()->clear();

    auto dialogs = std::make_unique<DesktopDialogs>();
    // The platform takes ownership below; the plain pointer is kept so that take() and observe()
    // can still reach the host. The clipboard is handled the same way.
    dialogs_ = dialogs.get();
    dialogs_->folder = folder_;
    platform::setDialogHost(std::move(dialogs));
    auto clipboard = std::make_unique<DesktopClipboard>();
    clipboard_ = clipboard.get();
    platform::setClipboardBackend(std::move(clipboard));
    // The application object is shared by the runs in a process and its count goes on, so this
    // run's requests are the difference from here.
    terminateRequestsBefore_ = platform::terminateRequests(platform::Application::instance());

    form_ = std::make_unique<TForm1>();
}

ProgramUnderTest::~ProgramUnderTest()
{
    // Reset by hand because the member itself would be destroyed only after this body, too late
    // for the events processed below.
    form_.reset();
    platform::setWriteFaults(nullptr);
    // Let the windows of this run go before the next one comes up.
    QCoreApplication::processEvents();
}

// True once this run has asked to terminate; the application itself goes on, as later runs need
// it.
bool ProgramUnderTest::ended() const
{
    return platform::terminateRequests(platform::Application::instance()) != terminateRequestsBefore_;
}

// Runs what happens behind an open dialog; DesktopDialogs gets it as a callback from take(). Ticks
// are fired directly rather than waited for, so their number is exact.
void ProgramUnderTest::run(const Script& script)
{
    for (const Aside& aside : script) {
        switch (aside.kind) {
        case Aside::Kind::Ticks:
            for (int i = 0; i < aside.count; ++i)
                platform::fire(form_->Timer1);
            break;
        case Aside::Kind::ClipboardHeld: clipboard_->held = true; break;
        case Aside::Kind::ClipboardFree: clipboard_->held = false; break;
        }
    }
}

void ProgramUnderTest::sendKey(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // Keys go to the editor as a user who has clicked into it types them;
    // Tab may have taken the focus elsewhere since.
    QWidget* editor = platform::widgetOf(form_->RichEdit1);
    if (!editor->hasFocus())
        editor->setFocus();
    // The text goes along with the key code because it is the text the editor inserts; press and
    // release carry the same modifiers.
    QTest::sendKeyEvent(QTest::Press, editor, key, text, modifiers);
    QTest::sendKeyEvent(QTest::Release, editor, key, text, modifiers);
    // A menu shortcut's command runs once the key has been handled.
    QCoreApplication::processEvents();
}

// Does one step to the window between begin() and end(), so that dialogs coming up meanwhile find
// their answers. The model's take() has a case for each of the same steps, and the two must change
// together.
void ProgramUnderTest::take(const Step& step)
{
    dialogs_->begin(step, [this](const Script& script) { run(script); });
    switch (step.kind) {
    case Step::Kind::Open:
        // Set before the window shows, because showing it leads to the name prompt, whose asides
        // may already tick the counters.
        TickCount = step.startTicks;
        ElapsedSeconds = step.startSeconds;
        form_->show();
        (void)QTest::qWaitForWindowActive(platform::windowOf(*form_));
        break;
    case Step::Kind::Start: platform::test::click(form_->Button1); break;
    case Step::Kind::Finish: platform::test::click(form_->Button2); break;
    // Goes through run() so that a tick in the open and a tick behind a dialog take the same path.
    case Step::Kind::Ticks: run({ticksAside(step.count)}); break;
    case Step::Kind::ClipboardHeld: clipboard_->held = true; break;
    case Step::Kind::ClipboardFree: clipboard_->held = false; break;
    case Step::Kind::ClipboardGets: QGuiApplication::clipboard()->setText(QString::fromStdString(step.text)); break;
    case Step::Kind::Resize:
        form_->setWidth(step.width);
        form_->setHeight(step.height);
        break;
    case Step::Kind::Key: {
        // The key must be an index within the table; the model's canTake() refuses a step where it
        // isn't.
        const KeyRow& key = keyTable()[static_cast<std::size_t>(step.key)];
        sendKey(key.key, key.modifiers, key.text);
        break;
    }
    case Step::Kind::InputMethod: {
        // The commit string reaches the editor whole, in one event, while the model takes it
        // character by character. sendEvent() returns after delivery and doesn't own the event, so
        // a local will do.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromStdString(step.text));
        QApplication::sendEvent(platform::widgetOf(form_->RichEdit1), &commit);
        break;
    }
    case Step::Kind::New:
        // Ctrl with a letter types a control character, the letter's place in the alphabet: N is
        // the 14th, hence 0x0e. S and X below give 0x13 and 0x18 likewise.
        if (step.viaShortcut)
            sendKey(Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"));
        else
            platform::test::click(form_->New1);
        break;
    case Step::Kind::SaveAs:
        if (step.viaShortcut)
            sendKey(Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
        else
            platform::test::click(form_->SaveAs1);
        break;
    case Step::Kind::Exit:
        if (step.viaShortcut)
            sendKey(Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
        else
            platform::test::click(form_->Exit1);
        break;
    case Step::Kind::Options: platform::test::click(form_->Options); break;
    case Step::Kind::About: platform::test::click(form_->About1); break;
    }
    dialogs_->end();
    // Takes away the faults of this step's save, so that they can't reach a write in a later step.
    platform::setWriteFaults(nullptr);
}

// Qt counts positions in UTF-16 units and the model in code points. The raw text is used because
// it keeps one character per position, paragraph breaks included.
std::pair<std::int64_t, std::int64_t> ProgramUnderTest::caret() const
{
    const auto* editor = static_cast<const QPlainTextEdit*>(platform::widgetOf(form_->RichEdit1));
    const QTextCursor cursor = editor->textCursor();
    const QString raw = editor->document()->toRawText();
    // Counts the code points before a position: with a letter and an emoji before the caret Qt
    // says 3, and the result is 2.
    const auto characters = [&raw](int units) { return static_cast<std::int64_t>(raw.left(units).toUcs4().size()); };
    return {characters(cursor.anchor()), characters(cursor.position())};
}

std::pair<int, int> ProgramUnderTest::windowSize() const
{
    return {form_->width(), form_->height()};
}

// Reads the window, the globals, the clipboard and the folder afresh, along with the dialogs
// recorded so far. A field added here needs its counterpart in ReferenceModel::observe(), or the
// two will differ.
Observation ProgramUnderTest::observe() const
{
    Observation o;
    o.running = Running;
    o.tickCount = TickCount;
    o.elapsedSeconds = ElapsedSeconds;
    o.text = form_->RichEdit1.text();
    o.textLength = form_->RichEdit1.textLength();
    o.readOnly = form_->RichEdit1.isReadOnly();
    o.startShown = form_->Button1.isVisible();
    o.finishShown = form_->Button2.isVisible();
    o.count = form_->Label1.caption();
    o.seconds = form_->Label2.caption();
    o.rate = form_->Label3.caption();
    o.userName = UserName;
    o.saveTitle = form_->SaveDialog1.title();
    o.saveFileName = form_->SaveDialog1.fileName();
    o.saveInitialDir = form_->SaveDialog1.initialDir();
    o.saveFilterIndex = form_->SaveDialog1.filterIndex();
    o.width = form_->width();
    o.height = form_->height();
    o.editorLeft = form_->RichEdit1.left();
    o.editorTop = form_->RichEdit1.top();
    o.editorWidth = form_->RichEdit1.width();
    o.editorHeight = form_->RichEdit1.height();
    o.captionTops[0] = form_->Label10.top();
    o.captionTops[1] = form_->Label20.top();
    o.captionTops[2] = form_->Label40.top();
    o.valueTops[0] = form_->Label1.top();
    o.valueTops[1] = form_->Label2.top();
    o.valueTops[2] = form_->Label3.top();
    o.buttonTops[0] = form_->Button1.top();
    o.buttonTops[1] = form_->Button2.top();
    o.clipboard = QGuiApplication::clipboard()->text().toStdString();
    o.terminateRequests = platform::terminateRequests(platform::Application::instance()) - terminateRequestsBefore_;
    namespace fs = std::filesystem;
    platform::disk::finishBackgroundRemovals(); // what the saves leave once all done
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
        // Relative and with forward slashes, so that the keys match the model's paths whatever
        // folder the run uses.
        const std::string path = fs::relative(entry.path(), folder_).generic_string();
        // The slash at the end lets an empty folder show and keeps it apart from an empty file of
        // the same name.
        if (entry.is_directory())
            o.files[path + "/"] = {};
        else
            o.files[path] = readAll(entry.path());
    }
    o.dialogs = dialogs_->shown();
    return o;
}

} // namespace model
