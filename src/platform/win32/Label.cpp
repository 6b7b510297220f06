// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Label.h"

#include "AccessibleName.h"
#include "ControlImpl.h"
#include "FormImpl.h"
#include "LabelWindow.h"
#include "WindowText.h"

#include <oleacc.h>

namespace platform {

namespace {

// A line of text (LabelWindow.h). Its caption is kept as set, so that a
// tick that sets the same caption again costs no conversion.
class StaticText final : public Control::Impl {
public:
    explicit StaticText(win32::FormWindow& form)
        : Control::Impl(form, win32::labelWindowClass(), 0)
    {
    }

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& caption)
    {
        caption_ = caption;
        win32::setWindowText(handle(), caption);
        updateAccessibleName();
    }

    // A screen reader reads the label as static text with its caption; a
    // figure with the label that captions it.
    void updateAccessibleName() const
    {
        win32::setAccessibleName(handle(), namedBy != nullptr ? namedBy->caption_ + ": " + caption_ : caption_,
                                 ROLE_SYSTEM_STATICTEXT);
    }

    const StaticText* namedBy = nullptr;

private:
    std::string caption_;
};

StaticText& native(const Label& label)
{
    return static_cast<StaticText&>(implOf(label));
}

} // namespace

Label::Label(Form& owner)
    : Control(std::make_unique<StaticText>(nativeOf(owner)))
{
}

void Label::define(const Bounds& bounds, const std::string& caption, const Label* namedBy)
{
    StaticText& self = native(*this);
    self.namedBy = namedBy != nullptr ? &native(*namedBy) : nullptr;
    setBounds(bounds);
    self.setCaption(caption);
}

std::string Label::caption() const
{
    return native(*this).caption();
}

void Label::setCaption(const std::string& caption)
{
    StaticText& self = native(*this);
    if (caption != self.caption())
        self.setCaption(caption);
}

} // namespace platform
