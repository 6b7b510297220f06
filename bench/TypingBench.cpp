// SPDX-License-Identifier: GPL-3.0-or-later
// Typing: the editor's key handler on its own, and a whole keystroke from the
// key event to the text applied, each beside what it is compared with.
#include "BenchSupport.h"

#include "Tastorun.h"

#include "CharacterCount.h"
#include "platform/Decimal.h"
#include "EditorWidget.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <string>

namespace {

// RichEdit1KeyPress as it would be if it worked the count out from the whole
// text on every key: one per character, two per line break.
void keyPressCountingWholeText(TForm1& form, const QPlainTextEdit& editor)
{
    const QString text = editor.toPlainText();
    std::int64_t count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        count += c == QLatin1Char('\n') ? 2 : 1;
    }
    form.Label1.setCaption(platform::IntToStr(count));
    if (ElapsedSeconds != 0)
        form.Label3.setCaption(platform::IntToStr(charactersPerMinute(count, ElapsedSeconds)));
}

enum class Handler { Program, WholeText };

void keyPress(benchmark::State& state, Handler handler)
{
    bench::MainWindow& window = bench::MainWindow::get();
    TForm1* started = window.startWith(state, state.range(0));
    if (started == nullptr)
        return;
    TForm1& form = *started;
    const platform::qt::EditorWidget& editor = window.editor();
    form.Label1.setCaption("0");

    if (handler == Handler::Program) {
        for (auto _ : state)
            form.RichEdit1KeyPress();
    } else {
        for (auto _ : state)
            keyPressCountingWholeText(form, editor);
    }

    const std::string expected =
        std::to_string(platform::qt::CharacterCount::countOf(editor.toPlainText()));
    if (form.Label1.caption() != expected)
        state.SkipWithError(("the count shown is " + form.Label1.caption() + ", not " + expected).c_str());
    state.counters["characters"] = static_cast<double>(state.range(0));
}

enum class Editor {
    Program,   // the program's editor and its handler
    NoHandler, // the same editor with no handler connected
    Plain,     // Qt's own QPlainTextEdit in its place
};

// One key, pressed and released, through the same path a keyboard's key
// takes in the application: the shortcut map first, then the focus widget.
void keystroke(benchmark::State& state, Editor which, bench::Shape shape)
{
    bench::MainWindow& window = bench::MainWindow::get();
    if (window.startWith(state, state.range(0), shape) == nullptr)
        return;
    platform::qt::EditorWidget& programEditor = window.editor();
    QPlainTextEdit* target = &programEditor;
    std::function<void()> handler;
    if (which == Editor::NoHandler)
        std::swap(handler, programEditor.characterKey);
    if (which == Editor::Plain)
        target = &window.usePlainEditor();

    std::string error;
    if (QApplication::focusWidget() != target)
        error = "the editor under test does not have the focus";

    // A Cyrillic letter, as a Russian keyboard layout delivers it.
    const QString letter = QStringLiteral("о");
    const auto key = static_cast<Qt::Key>(QChar::toUpper(letter.front().unicode()));
    const qsizetype start = window.length();
    constexpr int batch = 256;
    int typed = 0;
    if (error.empty()) {
        for (auto _ : state) {
            QTest::sendKeyEvent(QTest::Press, target, key, letter, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, target, key, letter, Qt::NoModifier);
            if (++typed == batch) {
                // Keep the text at its size, and let the repaints the keys
                // asked for happen, outside the measurement.
                state.PauseTiming();
                if (window.length() != start + batch && error.empty())
                    error = "the keys did not all reach the text";
                window.trimTyped();
                bench::settle();
                typed = 0;
                state.ResumeTiming();
            }
        }
        if (window.length() != start + typed && error.empty())
            error = "the keys did not all reach the text";
    }

    window.trimTyped();
    bench::settle();
    if (which == Editor::NoHandler)
        std::swap(handler, programEditor.characterKey);
    window.useProgramEditor();
    if (!error.empty())
        state.SkipWithError(error.c_str());
    state.counters["characters"] = static_cast<double>(state.range(0));
}

[[maybe_unused]] const bool registered = [] {
    for (const std::int64_t size : {bench::kilobyte, 64 * bench::kilobyte, bench::megabyte}) {
        benchmark::RegisterBenchmark("KeyPress/Tastorun", keyPress, Handler::Program)->Arg(size);
        benchmark::RegisterBenchmark("KeyPress/WholeText", keyPress, Handler::WholeText)->Arg(size);
    }
    using bench::Shape;
    for (const std::int64_t size : {bench::kilobyte, bench::megabyte}) {
        benchmark::RegisterBenchmark("Keystroke/Tastorun", keystroke, Editor::Program, Shape::Paragraphs)->Arg(size);
        benchmark::RegisterBenchmark("Keystroke/NoHandler", keystroke, Editor::NoHandler, Shape::Paragraphs)->Arg(size);
        benchmark::RegisterBenchmark("Keystroke/QPlainTextEdit", keystroke, Editor::Plain, Shape::Paragraphs)->Arg(size);
    }
    // At the end of one long paragraph, which the editor lays out anew on
    // every key.
    for (const std::int64_t size : {4 * bench::kilobyte, 64 * bench::kilobyte}) {
        benchmark::RegisterBenchmark("Keystroke/OneParagraph/Tastorun", keystroke, Editor::Program,
                                     Shape::OneParagraph)->Arg(size);
        benchmark::RegisterBenchmark("Keystroke/OneParagraph/QPlainTextEdit", keystroke, Editor::Plain,
                                     Shape::OneParagraph)->Arg(size);
    }
    return true;
}();

} // namespace
