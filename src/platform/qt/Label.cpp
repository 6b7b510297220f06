// SPDX-License-Identifier: GPL-3.0-or-later
#include "Label.h"

#include "ControlImpl.h"
#include "QtHandles.h"

#include <QLabel>

namespace platform {

namespace {

// A label and the label that captions it, if any.
class LabelImpl final : public Control::Impl {
public:
    explicit LabelImpl(QLabel* native) : Control::Impl(native), label(native) {}

    // With namedBy's text "Name" and this label's text "Ann", the accessible name becomes "Name:
    // Ann". namedBy's text is read at the time of the call.
    void updateAccessibleName() const
    {
        if (namedBy != nullptr)
            label->setAccessibleName(namedBy->label->text() + QStringLiteral(": ") + label->text());
    }

    QLabel* const label;
    // Not owned. It is read again at each caption change, so the label it points to must still
    // exist then.
    const LabelImpl* namedBy = nullptr;
};

LabelImpl& labelOf(Control::Impl& impl)
{
    // The cast holds because Label's constructor creates no other kind of Impl.
    return static_cast<LabelImpl&>(impl);
}

} // namespace

Label::Label(Form& owner)
    : Control(std::make_unique<LabelImpl>(new QLabel(clientAreaOf(owner))))
{
    QLabel* label = labelOf(impl()).label;
    // By default QLabel guesses the format, and a caption that looks like markup would be rendered
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::define(const Bounds& bounds, const std::string& caption, const Label* namedBy)
{
    LabelImpl& self = labelOf(impl());
    self.namedBy = namedBy != nullptr ? &labelOf(namedBy->impl()) : nullptr;
    setBounds(bounds);
    setCaption(caption);
    // setCaption() returns early when the text is unchanged, and a new namedBy would then not
    // reach the accessible name.
    self.updateAccessibleName();
}

std::string Label::caption() const
{
    return labelOf(impl()).label->text().toStdString();
}

void Label::setCaption(const std::string& caption)
{
    LabelImpl& self = labelOf(impl());
    const QString text = QString::fromStdString(caption);
    if (text == self.label->text())
        return;
    self.label->setText(text);
    self.updateAccessibleName();
}

} // namespace platform
