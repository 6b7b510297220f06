// SPDX-License-Identifier: GPL-3.0-or-later
// What the in-process benchmarks share: stand-ins for the person at the
// dialogs and for the desktop's clipboard, the real main window opened and
// started once for the whole run, sample text, and this process's memory.
#pragma once

#include "ClipboardBackend.h"
#include "DialogHost.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPlainTextEdit;
class QTemporaryDir;
class TForm1;

namespace platform::qt {
class EditorWidget;
}

namespace bench {

// Answers every dialog at once: the name prompt with a name, the save
// dialog with a file in a temporary folder, messages with their default.
// Error boxes are counted, so a benchmark can tell its work failed.
class QuietDialogs final : public platform::DialogHost {
public:
    QuietDialogs();
    ~QuietDialogs() override;

    platform::DialogResult showMessage(const platform::MessageRequest& request) override;
    std::optional<std::string> showInputPrompt(const platform::InputRequest& request) override;
    std::optional<platform::SaveChoice> showSaveDialog(const platform::SaveRequest& request) override;

    // Where the save dialog says the report goes, and a second file beside
    // it for the references; empty when no temporary folder could be made.
    std::string reportPath() const;
    std::string otherPath() const;

    int errorBoxes() const { return errorBoxes_; }
    const std::string& lastError() const { return lastError_; }

private:
    std::unique_ptr<QTemporaryDir> folder_;
    int errorBoxes_ = 0;
    std::string lastError_;
};

// A clipboard that does nothing, so that a tick's figures leave out the
// desktop's clipboard request.
class NullClipboard final : public platform::ClipboardBackend {
public:
    void clear() override {}
};

QuietDialogs& dialogs();

// How the sample text is broken into paragraphs.
enum class Shape {
    Paragraphs,   // about 500 characters each, the last one 200
    OneParagraph, // no line break at all, as many people type a whole test
};

// Russian prose of exactly `characters` UTF-16 units, as a typist would
// enter it: in paragraphs of about 500 characters each ended by a line
// break, the last paragraph, where typing goes on, 200 characters long at
// any size over 400; or as one paragraph.
QString sampleText(qsizetype characters, Shape shape = Shape::Paragraphs);
// The same prose as UTF-8, cut at a character boundary to at most `bytes`.
std::string sampleUtf8(std::size_t bytes);

// The program's main window, as the person sees it: shown, the name prompt
// answered. Made on first use and kept for the whole run, because filling
// the editor with a megabyte costs far more than most of the cases.
class MainWindow {
public:
    static MainWindow& get();
    // Before the application goes.
    static void destroy();

    TForm1& form() { return *form_; }
    platform::qt::EditorWidget& editor();

    // The state of a test under way: Start pressed, the clock running, the
    // editor writable and focused, `seconds` on the clock.
    // Returns an error text, empty when all is in place.
    std::string start(std::int32_t seconds = 60);

    // start() and then setText(): the form of a test under way with that
    // text, or null once the error is reported to the benchmark's state.
    TForm1* startWith(benchmark::State& state, qsizetype characters,
                      Shape shape = Shape::Paragraphs);

    // The editor holding exactly sampleText(characters, shape), the caret
    // at the end. Replaces the text only when it is not already that.
    void setText(qsizetype characters, Shape shape = Shape::Paragraphs);
    // Takes off whatever was typed after the sample text.
    void trimTyped();
    qsizetype length() const;

    // A QPlainTextEdit on the same form in place of the program's editor,
    // set up as the program sets its editor up, with the same text; for
    // comparing with Qt's own editor. Swapped back by useProgramEditor().
    QPlainTextEdit& usePlainEditor();
    void useProgramEditor();

private:
    MainWindow();
    ~MainWindow();

    std::unique_ptr<TForm1> form_;
    QPlainTextEdit* plain_ = nullptr;
    qsizetype textSize_ = -1;
    Shape shape_ = Shape::Paragraphs;
};

// Handles the events waiting, as the event loop does between two of its
// turns.
void settle();

// This process's resident memory (VmRSS) in KiB, and the bytes malloc has
// handed out and not had back.
std::int64_t residentKilobytes();
std::int64_t heapInUse();

// Set from --soak_ticks=N on the command line.
extern std::int64_t soakTicks;

// Text sizes the cases run at.
constexpr std::int64_t kilobyte = 1024;
constexpr std::int64_t megabyte = 1024 * 1024;

} // namespace bench
