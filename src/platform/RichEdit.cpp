// SPDX-License-Identifier: GPL-3.0-or-later
#include "RichEdit.h"

#include "Application.h"
#include "CharacterCount.h"
#include "EditorWidget.h"
#include "Form.h"

#include <QTextDocument>

namespace platform {

RichEdit::RichEdit(Form& owner)
    : Control(new EditorWidget(owner.clientArea()))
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
    QString text = editor_->document()->toRawText();
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1String("\r\n"));
    text.replace(QChar(QChar::LineSeparator), QLatin1String("\r\n"));
    return text.toStdString();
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
