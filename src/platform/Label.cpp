// SPDX-License-Identifier: GPL-3.0-or-later
#include "Label.h"

#include "Form.h"
#include "QtHandles.h"

#include <QLabel>

namespace platform {

// Shows plain text at the top left of fixed bounds. Every caption change also renews the
// accessible name, which joins the naming label's text to its own.
Label::Label(Form& owner)
    : Control(new QLabel(clientAreaOf(owner)))
    , label_(static_cast<QLabel*>(widget()))
{
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::define(const Bounds& bounds, const std::string& caption, const Label* namedBy)
{
    namedBy_ = namedBy;
    setBounds(bounds);
    setCaption(caption);
    // setCaption() returns early when the text is unchanged, yet namedBy_ may be new.
    updateAccessibleName();
}

std::string Label::caption() const
{
    return label_->text().toStdString();
}

void Label::setCaption(const std::string& caption)
{
    const QString text = QString::fromStdString(caption);
    if (text == label_->text())
        return;
    label_->setText(text);
    updateAccessibleName();
}

void Label::updateAccessibleName()
{
    // A label showing 12, named by "Время (сек)", is announced as "Время (сек): 12".
    if (namedBy_ != nullptr)
        label_->setAccessibleName(namedBy_->label_->text() + QStringLiteral(": ") + label_->text());
}

} // namespace platform
