// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSupport.h"

#include "Tastorun.h"

#include "DialogHosting.h"
#include "platform/Application.h"
#include "EditorWidget.h"
#include "QtHandles.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <malloc.h>

#include <array>
#include <fstream>
#include <sstream>

namespace bench {

// Keeps a single main window for the benchmark cases and brings it to a known state on request. A
// case goes through MainWindow::get() to startWith(), which presses Start, checks window and
// focus, then loads generated prose; after typing, trimTyped() cuts the text back to the
// remembered size. The text builders are deterministic, so equal arguments give equal text and a
// refill can be skipped. The window relies on QuietDialogs being installed as dialog host before
// it is first made, and destroy() must run while the application object still exists.
std::int64_t soakTicks = 360'000;

QuietDialogs::QuietDialogs()
    : folder_(std::make_unique<QTemporaryDir>())
{
}

// Defined here, where QTemporaryDir is a complete type, as unique_ptr needs to delete it. By
// default that also removes the folder and its files.
QuietDialogs::~QuietDialogs() = default;

platform::DialogResult QuietDialogs::showMessage(const platform::MessageRequest& request)
{
    // The count only grows, so a caller compares it before and after its own work.
    if (request.kind == platform::MessageKind::Error) {
        ++errorBoxes_;
        lastError_ = request.text;
    }
    return platform::resultOf(request.defaultButton);
}

std::optional<std::string> QuietDialogs::showInputPrompt(const platform::InputRequest& request)
{
    // Matched by exact caption; a prompt with another caption gets its own default back.
    if (request.caption == "Name")
        return std::string("Иван Петров");
    return request.defaultText;
}

std::optional<platform::SaveChoice> QuietDialogs::showSaveDialog(const platform::SaveRequest& request)
{
    // Without a temporary folder this is still a choice, with an empty path, not a cancelled
    // dialog.
    return platform::SaveChoice{reportPath(), request.filterIndex};
}

std::string QuietDialogs::reportPath() const
{
    return folder_->isValid() ? folder_->filePath(QStringLiteral("report.txt")).toStdString() : std::string();
}

std::string QuietDialogs::otherPath() const
{
    return folder_->isValid() ? folder_->filePath(QStringLiteral("reference.txt")).toStdString() : std::string();
}

QuietDialogs& dialogs()
{
    // Throws std::bad_cast when the installed host is of another type.
    return dynamic_cast<QuietDialogs&>(platform::dialogHost());
}

namespace {

// Words of a plain Russian text with its commas and full stops.
constexpr std::array<const char16_t*, 24> words = {
    u"быстро", u"печатает", u"текст,", u"который", u"видит", u"на", u"экране", u"и",
    u"считает", u"знаки.", u"Каждое", u"утро", u"мы", u"пишем", u"письма", u"друзьям,",
    u"а", u"вечером", u"читаем", u"книги.", u"Скорость", u"растёт", u"с", u"практикой.",
};

} // namespace

namespace {

QString prose(qsizetype characters, qsizetype paragraphLength = 500)
{
    QString text;
    // The loop may overshoot by the rest of a word and its separator; the spare room covers that.
    text.reserve(characters + 32);
    std::size_t word = 0;
    qsizetype paragraph = 0;
    while (text.size() < characters) {
        const QString next = QString::fromUtf16(words[word % words.size()]);
        // A different walk through the words each paragraph, so that lines
        // don't all wrap alike.
        word += 1 + (word / words.size()) % 5;
        // The step is 1 for word 0 to 23, 2 from 24 to 47, and so on up to 5, then 1 again.
        text += next;
        paragraph += next.size() + 1;
        if (paragraph >= paragraphLength) {
            text += QLatin1Char('\n');
            paragraph = 0;
        } else {
            text += QLatin1Char(' ');
        }
    }
    // Cuts to the exact length, possibly inside a word. It also drops the line break that
    // sampleText's OneParagraph length puts after the last word: for 10 characters the limit is
    // 11, reached at 16 with the break at index 15.
    text.truncate(characters);
    return text;
}

} // namespace

QString sampleText(qsizetype characters, Shape shape)
{
    if (shape == Shape::OneParagraph)
        return prose(characters, characters + 1);
    // The caret ends in a paragraph of the same length whatever the size,
    // since a key costs the editor a relayout of the paragraph it lands in.
    constexpr qsizetype lastParagraph = 200;
    if (characters <= 2 * lastParagraph)
        return prose(characters);
    // The 1 is the line break added next: for 1024, 823 + 1 + 200.
    QString text = prose(characters - lastParagraph - 1);
    text += QLatin1Char('\n');
    text += prose(lastParagraph);
    return text;
}

std::string sampleUtf8(std::size_t bytes)
{
    // Cyrillic letters take two bytes each, so half as many characters
    // and a little more are plenty.
    std::string text = prose(static_cast<qsizetype>(bytes / 2 + 64)).toStdString();
    std::size_t end = std::min(bytes, text.size());
    // Steps back while the first byte cut off is a continuation byte (10xxxxxx). With bytes = 3
    // the cut falls inside the second letter, so end drops to 2 and one whole letter stays.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U)
        --end;
    text.resize(end);
    return text;
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {

qsizetype lengthOf(const QPlainTextEdit& editor)
{
    // Qt counts the final paragraph's separator too, so an empty document reports 1.
    return editor.document()->characterCount() - 1;
}

void fill(QPlainTextEdit& editor, qsizetype characters, Shape shape)
{
    const QString text = sampleText(characters, shape);
    // The cheap length test comes first and often saves copying the whole text out for the
    // comparison.
    if (lengthOf(editor) != characters || editor.toPlainText() != text)
        editor.setPlainText(text);
    editor.moveCursor(QTextCursor::End);
}

void trim(QPlainTextEdit& editor, qsizetype characters)
{
    // Cuts by length alone, so it restores the sample only if typing went in at the end.
    if (lengthOf(editor) > characters) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(static_cast<int>(characters));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    editor.moveCursor(QTextCursor::End);
}

MainWindow* instance = nullptr;

} // namespace

MainWindow& MainWindow::get()
{
    if (instance == nullptr)
        instance = new MainWindow;
    return *instance;
}

void MainWindow::destroy()
{
    delete instance;
    instance = nullptr;
}

MainWindow::MainWindow()
{
    // This state lives outside the class, so it is reset before the form is made.
    Running = 0;
    TickCount = 0;
    ElapsedSeconds = 0;
    UserName.clear();
    form_ = std::make_unique<TForm1>();
    form_->show();
    // Its first activation asks for the name, which QuietDialogs answers.
    const QDeadlineTimer deadline(5000);
    // Gives up after five seconds without an error; start() reports a window that is still not
    // active.
    while (!platform::windowOf(*form_)->isActiveWindow() && !deadline.hasExpired()) {
        settle();
        QThread::msleep(1);
    }
    settle();
}

MainWindow::~MainWindow() = default;

platform::qt::EditorWidget& MainWindow::editor()
{
    // An unchecked cast: RichEdit1 must be backed by this widget type.
    return *static_cast<platform::qt::EditorWidget*>(platform::widgetOf(form_->RichEdit1));
}

TForm1* MainWindow::startWith(benchmark::State& state, qsizetype characters, Shape shape)
{
    if (const std::string error = start(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    setText(characters, shape);
    return form_.get();
}

std::string MainWindow::start(std::int32_t seconds)
{
    // First, because the focus check below expects the program's editor. A case comparing with the
    // plain editor therefore calls usePlainEditor() after starting.
    useProgramEditor();
    form_->Button1Click();
    // Set after the click, so that this value is the one that stands.
    ElapsedSeconds = seconds;
    settle();
    if (!platform::windowOf(*form_)->isActiveWindow())
        return "the main window is not active";
    if (QApplication::focusWidget() != &editor())
        return "the editor does not have the focus";
    if (editor().isReadOnly())
        return "the editor is read-only after Start";
    return {};
}

void MainWindow::setText(qsizetype characters, Shape shape)
{
    // Judges by remembered size, shape and current length, not by content, so cases should only
    // append and trim. The initial size of -1 forces the first fill.
    if (textSize_ != characters || shape_ != shape || lengthOf(editor()) != characters) {
        editor().setPlainText(sampleText(characters, shape));
        textSize_ = characters;
        shape_ = shape;
    }
    editor().moveCursor(QTextCursor::End);
    settle();
}

void MainWindow::trimTyped()
{
    trim(editor(), textSize_);
    if (plain_ != nullptr && plain_->isVisible())
        trim(*plain_, textSize_);
}

qsizetype MainWindow::length() const
{
    if (plain_ != nullptr && plain_->isVisible())
        return lengthOf(*plain_);
    return lengthOf(*static_cast<platform::qt::EditorWidget*>(platform::widgetOf(form_->RichEdit1)));
}

QPlainTextEdit& MainWindow::usePlainEditor()
{
    if (plain_ == nullptr) {
        // The parent widget owns it, so this class never deletes it.
        plain_ = new QPlainTextEdit(platform::clientAreaOf(*form_));
        plain_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        plain_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        plain_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        plain_->setTabChangesFocus(true);
        plain_->setContextMenuPolicy(Qt::NoContextMenu);
    }
    // Repeated at every swap, along with the text, since either may have changed since the last
    // one.
    plain_->setGeometry(editor().geometry());
    fill(*plain_, textSize_, shape_);
    editor().hide();
    plain_->show();
    plain_->setFocus(Qt::OtherFocusReason);
    settle();
    return *plain_;
}

void MainWindow::useProgramEditor()
{
    // The plain editor's visibility is what marks it as the one in use; it is hidden, not deleted,
    // for the next swap.
    if (plain_ != nullptr && plain_->isVisible()) {
        plain_->hide();
        editor().show();
        editor().setFocus(Qt::OtherFocusReason);
        settle();
    }
}

std::int64_t residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // Skips the six characters of the label; from "VmRSS:  10240 kB" the extraction reads
            // 10240 and stops at the unit.
            std::istringstream fields(line.substr(6));
            std::int64_t kilobytes = 0;
            fields >> kilobytes;
            return kilobytes;
        }
    }
    // The file could not be read or has no such line.
    return -1;
}

std::int64_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // glibc counts blocks it got by mmap apart from the arenas, and large text buffers can land
    // there, so both are added.
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

} // namespace bench
