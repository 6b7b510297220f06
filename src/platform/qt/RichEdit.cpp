// SPDX-License-Identifier: GPL-3.0-or-later
#include "RichEdit.h"

#include "CharacterCount.h"
#include "ControlImpl.h"
#include "Dispatcher.h"
#include "EditorWidget.h"
#include "FormImpl.h"
#include "QtHandles.h"
#include "StringList.h"

#include <QTextDocument>

#include <algorithm>

namespace platform {

namespace {

qt::EditorWidget* editorOf(Control::Impl& impl)
{
    // Valid because RichEdit's constructor always stores an EditorWidget in the Impl.
    return static_cast<qt::EditorWidget*>(impl.widget);
}

} // namespace

RichEdit::RichEdit(Form& owner)
    : Control(std::make_unique<Control::Impl>(new qt::EditorWidget(clientAreaOf(owner))))
{
    // onKeyPress is looked up at each key, so it may be set after construction.
    editorOf(impl())->characterKey = [this, &dispatcher = dispatcherOf(owner)] {
        dispatcher.dispatch(onKeyPress);
    };
}

void RichEdit::define(const Definition& definition)
{
    setBounds(definition.bounds);
    setReadOnly(definition.readOnly);
    editorOf(impl())->setAccessibleName(QString::fromStdString(definition.accessibleName));
    editorOf(impl())->setAccessibleDescription(QString::fromStdString(definition.hint));
}

std::string RichEdit::text() const
{
    // The raw text keeps characters such as the no-break space that
    // toPlainText() would turn into others; only the breaks become CR LF.
    const QString raw = editorOf(impl())->document()->toRawText();
    const auto isBreak = [](QChar c) {
        return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
    };
    // Counted first so that the result can be allocated once at its exact size. Each break is one
    // unit in the raw text and two in the result: "ab", a separator and "c" are 4 units and become
    // 5.
    const qsizetype breaks = std::count_if(raw.begin(), raw.end(), isBreak);
    // The buffer starts uninitialised, so the loop below must fill every unit. It does so only
    // while it uses the same isBreak test as the count.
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

// The view borrows the string's buffer and is valid only while that string lives unchanged. Its
// length is in UTF-16 units, not characters.
std::u16string_view utf16Of(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

} // namespace

void RichEdit::addTextTo(StringList& list) const
{
    // Nothing is read yet. The lambda keeps this, so the editor must outlive the list, and edits
    // made before the list is written appear in the output.
    list.addUtf16Read([this](const std::function<void(std::u16string_view)>& read) {
        // The temporary QString lives until the call to read returns, which keeps the view valid
        // for that long. Breaks are passed on as raw separators, unlike in text().
        read(utf16Of(editorOf(impl())->document()->toRawText()));
    });
}

void RichEdit::clear()
{
    editorOf(impl())->clear();
}

std::int64_t RichEdit::textLength() const
{
    // Takes the count the widget holds instead of building the whole text() to measure it.
    return editorOf(impl())->characterCount().count();
}

bool RichEdit::isReadOnly() const
{
    return editorOf(impl())->isReadOnly();
}

void RichEdit::setReadOnly(bool readOnly)
{
    editorOf(impl())->setReadOnly(readOnly);
}

} // namespace platform
