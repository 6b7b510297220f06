// SPDX-License-Identifier: GPL-3.0-or-later
#include "RichEdit.h"

#include "Application.h"
#include "CharacterCount.h"
#include "EditorWidget.h"
#include "Form.h"
#include "QtHandles.h"
#include "StringList.h"
#include "Windows1251Encoding.h"

#include <QTextDocument>

#include <algorithm>

namespace platform {

// Wraps an editor widget as a control: its character keys reach onKeyPress through the
// application's dispatch, and its document is read out as UTF-8, as Windows-1251 or into a
// StringList. All three readings start from toRawText(), in which Qt marks breaks with separator
// characters instead of CR LF.
RichEdit::RichEdit(Form& owner)
    : Control(new EditorWidget(clientAreaOf(owner)))
    , editor_(static_cast<EditorWidget*>(widget()))
{
    editor_->characterKey = [this] { Application::instance().dispatch(onKeyPress); };
}

void RichEdit::define(const Definition& definition)
{
    setBounds(definition.bounds);
    setReadOnly(definition.readOnly);
    editor_->setAccessibleName(QString::fromStdString(definition.accessibleName));
    editor_->setAccessibleDescription(QString::fromStdString(definition.hint));
}

std::string RichEdit::text() const
{
    // The raw text keeps characters such as the no-break space that
    // toPlainText() would turn into others; only the breaks become CR LF.
    const QString raw = editor_->document()->toRawText();
    const auto isBreak = [](QChar c) {
        return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
    };
    // Each break grows from one code unit to two, so "a", break, "b" has 3 units and 1 break and
    // needs 4. The buffer starts uninitialized: the count and the loop below must use the same
    // test to fill it exactly.
    const qsizetype breaks = std::count_if(raw.begin(), raw.end(), isBreak);
    QString text(raw.size() + breaks, Qt::Uninitialized);
    QChar* out = text.data();
    for (const QChar c : raw) {
        if (isBreak(c)) {
            *out++ = QLatin1Char('\r');
            *out++ = QLatin1Char('\n');
        } else {
            *out++ = c;
        }
    }
    return text.toStdString();
}

namespace {

// The view points into the string's own buffer, so it must not outlive it; a temporary passed in
// the callers below lives until their full expression, the call included, has ended.
std::u16string_view utf16Of(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

} // namespace

std::string RichEdit::textInWindows1251() const
{
    std::string bytes;
    appendWindows1251(bytes, utf16Of(editor_->document()->toRawText()), true);
    return bytes;
}

void RichEdit::addTextTo(StringList& list) const
{
    list.addUtf16(utf16Of(editor_->document()->toRawText()));
}

void RichEdit::clear()
{
    editor_->clear();
}

std::int64_t RichEdit::textLength() const
{
    return editor_->characterCount().count();
}

bool RichEdit::isReadOnly() const
{
    return editor_->isReadOnly();
}

void RichEdit::setReadOnly(bool readOnly)
{
    editor_->setReadOnly(readOnly);
}

} // namespace platform
