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

win32::EditorWidget& editorOf(const RichEdit& edit)
{
    return static_cast<win32::EditorWidget&>(implOf(edit));
}

} // namespace

RichEdit::RichEdit(Form& owner)
    : Control(std::make_unique<win32::EditorWidget>(nativeOf(owner)))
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

// Read from the control's own buffer, locked while the list is written.
void RichEdit::addTextTo(StringList& list) const
{
    list.addUtf16Read([this](const std::function<void(std::u16string_view)>& read) {
        editorOf(*this).readText([&read](std::wstring_view text) { read(win32::utf16Of(text)); });
    });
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
