// SPDX-License-Identifier: GPL-3.0-or-later
// Saving: building and writing the result report, beside writing the same
// bytes with a plain QFile; and the Windows-1251 conversions beside memcpy.
#include "BenchSupport.h"

#include "Report.h"
#include "Tastorun.h"

#include "Dispatcher.h"
#include "FileWriter.h"
#include "Windows1251.h"
#include "Windows1251Encoding.h"

#include <QFile>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Saves through the menu command, as the person does, with the save dialog
// answered at once. Returns the file's bytes, or nothing when it failed.
std::optional<QByteArray> saveOnce(TForm1& form)
{
    if (bench::dialogs().reportPath().empty())
        return std::nullopt;
    const int errorsBefore = bench::dialogs().errorBoxes();
    platform::errorBoxDispatcher().dispatch([&form] { form.SaveAs1Click(); });
    if (bench::dialogs().errorBoxes() != errorsBefore)
        return std::nullopt;
    QFile file(QString::fromStdString(bench::dialogs().reportPath()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void saveReport(benchmark::State& state)
{
    bench::MainWindow& window = bench::MainWindow::get();
    window.setText(state.range(0));
    TForm1& form = window.form();
    const std::optional<QByteArray> first = saveOnce(form);
    if (!first || first->size() < state.range(0)) {
        state.SkipWithError(("the report was not written: " + bench::dialogs().lastError()).c_str());
        return;
    }
    const int errorsBefore = bench::dialogs().errorBoxes();
    for (auto _ : state)
        platform::errorBoxDispatcher().dispatch([&form] { form.SaveAs1Click(); });
    if (bench::dialogs().errorBoxes() != errorsBefore)
        state.SkipWithError(("saving failed: " + bench::dialogs().lastError()).c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * first->size());
}

enum class Write { Plain, Synced, Safely };

// The report's bytes written with nothing but QFile: open, write, close;
// with the data also flushed to the disk before closing; and through the
// program's own safe write (a temporary file that replaces the target).
void writeWithQFile(benchmark::State& state, Write how)
{
    bench::MainWindow& window = bench::MainWindow::get();
    window.setText(state.range(0));
    const std::optional<QByteArray> bytes = saveOnce(window.form());
    if (!bytes) {
        state.SkipWithError("the report to compare with was not written");
        return;
    }
    const QString path = QString::fromStdString(bench::dialogs().otherPath());
    bool failed = false;
    if (how == Write::Safely) {
        const std::string target = path.toStdString();
        const std::string data = bytes->toStdString();
        for (auto _ : state)
            platform::writeFileSafely(target, data);
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes->size());
        return;
    }
    for (auto _ : state) {
        QFile file(path);
        failed |= !file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        failed |= file.write(*bytes) != bytes->size();
        if (how == Write::Synced)
            failed |= !file.flush() || ::fsync(file.handle()) != 0;
        file.close();
    }
    if (failed)
        state.SkipWithError("writing with QFile failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes->size());
}

// Building the report's bytes as the save does, a part at a time, without
// writing them: where the save's time goes besides the file.
void buildOnly(benchmark::State& state)
{
    bench::MainWindow& window = bench::MainWindow::get();
    window.setText(state.range(0));
    const TForm1& form = window.form();
    std::size_t size = 0;
    for (auto _ : state) {
        const platform::StringList report = resultReport(form);
        size = 0;
        report.writeTo([&size](std::string_view part) {
            size += part.size();
            benchmark::DoNotOptimize(part.data());
        });
    }
    if (size < static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("the report is shorter than the text");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

// The editor's text as the report takes it: Windows-1251, each line break
// as CR LF.
void editorText(benchmark::State& state)
{
    bench::MainWindow& window = bench::MainWindow::get();
    window.setText(state.range(0));
    TForm1& form = window.form();
    std::size_t size = 0;
    for (auto _ : state) {
        platform::StringList list;
        form.RichEdit1.addTextTo(list);
        size = 0;
        list.writeTo([&size](std::string_view part) {
            size += part.size();
            benchmark::DoNotOptimize(part.data());
        });
    }
    if (size < static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("the text is shorter than the editor's");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

void toWindows1251(benchmark::State& state)
{
    const std::string text = bench::sampleUtf8(static_cast<std::size_t>(state.range(0)));
    std::size_t produced = 0;
    for (auto _ : state) {
        const std::string bytes = platform::toWindows1251(text);
        produced = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    // Each Cyrillic letter is two bytes of UTF-8 and one of Windows-1251.
    if (produced == 0 || produced >= text.size())
        state.SkipWithError("the conversion produced the wrong length");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The editor's own text (UTF-16, its breaks as paragraph separators) into a
// report's buffer, as a save encodes it: the rate is of the UTF-16 read.
void fromUtf16(benchmark::State& state)
{
    QString text = QString::fromStdString(bench::sampleUtf8(static_cast<std::size_t>(state.range(0))));
    text.truncate(state.range(0) / 2);
    text.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        platform::appendWindows1251(bytes, units, true);
        benchmark::DoNotOptimize(bytes.data());
    }
    if (bytes.size() < units.size())
        state.SkipWithError("the conversion produced the wrong length");
    state.SetBytesProcessed(state.iterations() * 2 * static_cast<std::int64_t>(units.size()));
}

void copyWithMemcpy(benchmark::State& state)
{
    const std::string text = bench::sampleUtf8(static_cast<std::size_t>(state.range(0)));
    std::vector<char> target(text.size());
    for (auto _ : state) {
        std::memcpy(target.data(), text.data(), text.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

[[maybe_unused]] const bool registered = [] {
    for (const std::int64_t size : {bench::kilobyte, bench::megabyte}) {
        benchmark::RegisterBenchmark("Report/Save", saveReport)->Arg(size);
        benchmark::RegisterBenchmark("Report/QFile", writeWithQFile, Write::Plain)->Arg(size);
        benchmark::RegisterBenchmark("Report/QFileFsync", writeWithQFile, Write::Synced)->Arg(size);
        benchmark::RegisterBenchmark("Report/WriteFileSafely", writeWithQFile, Write::Safely)->Arg(size);
        benchmark::RegisterBenchmark("Report/BuildOnly", buildOnly)->Arg(size);
        benchmark::RegisterBenchmark("Report/EditorText", editorText)->Arg(size);
    }
    benchmark::RegisterBenchmark("Windows1251/Convert", toWindows1251)->Arg(bench::megabyte);
    benchmark::RegisterBenchmark("Windows1251/FromUtf16", fromUtf16)->Arg(bench::megabyte);
    benchmark::RegisterBenchmark("Windows1251/Memcpy", copyWithMemcpy)->Arg(bench::megabyte);
    return true;
}();

} // namespace
