// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RichEdit.h"

#include "AccessibleName.h"
#include "Dispatcher.h"
#include "EditorWidget.h"
#include "FormImpl.h"
#include "StringList.h"
#include "Utf16.h"
#include "Windows1251Text.h"

namespace platform {

namespace {

EditorWidget& editorOf(const RichEdit& edit)
{
    return static_cast<EditorWidget&>(implOf(edit));
}

} // namespace

RichEdit::RichEdit(Form& owner)
    : Control(std::make_unique<EditorWidget>(nativeOf(owner)))
{
    editorOf(*this).characterKey = [this, &dispatcher = dispatcherOf(owner)] {
        dispatcher.dispatch(onKeyPress);
    };
}

void RichEdit::define(const Definition& definition)
{
    setBounds(definition.bounds);
    setReadOnly(definition.readOnly);
    // The hint is never shown: the program has no tooltips.
    win32::setAccessibleName(editorOf(*this).handle(), definition.accessibleName);
}

std::string RichEdit::text() const
{
    return win32::toUtf8(editorOf(*this).textUtf16());
}

void RichEdit::addTextTo(StringList& list) const
{
    const std::wstring text = editorOf(*this).textUtf16();
    list.addUtf16(win32::utf16Of(text));
}

void RichEdit::clear()
{
    editorOf(*this).clear();
}

std::int64_t RichEdit::textLength() const
{
    return editorOf(*this).characterCount();
}

bool RichEdit::isReadOnly() const
{
    return editorOf(*this).isReadOnly();
}

void RichEdit::setReadOnly(bool readOnly)
{
    editorOf(*this).setReadOnly(readOnly);
}

} // namespace platform
