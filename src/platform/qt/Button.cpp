// SPDX-License-Identifier: GPL-3.0-or-later
#include "Button.h"

#include "ControlImpl.h"
#include "Dispatcher.h"
#include "FormImpl.h"
#include "QtHandles.h"

#include <QKeyEvent>
#include <QPushButton>

namespace platform {

namespace {

// Outside dialogs QPushButton ignores Enter; a desktop user expects it, and
// the keypad's Enter, to press the focused button just as Space does.
class PushButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // A press handled here returns without reaching the base class, so one key press gives one
    // click. Other keys, Space among them, go to QPushButton unchanged.
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The keypad's Enter arrives with KeypadModifier set, so that flag is masked out before
        // the comparison. Ctrl+Enter keeps its Ctrl flag, fails the test and falls through to the
        // base class.
        const bool unmodified = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (enter && unmodified) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

QPushButton* buttonOf(Control::Impl& impl)
{
    // The unchecked cast holds because Button's constructor puts a PushButton into the Impl, whose
    // widget pointer is const.
    return static_cast<QPushButton*>(impl.widget);
}

} // namespace

Button::Button(Form& owner)
    : Control(std::make_unique<Control::Impl>(new PushButton(clientAreaOf(owner))))
{
    QPushButton* button = buttonOf(impl());
    button->setAutoDefault(false);
    // The lambda reads onClick through this at each click, so a handler may be assigned or
    // replaced after construction.
    QObject::connect(button, &QPushButton::clicked,
                     [this, &dispatcher = dispatcherOf(owner)] { dispatcher.dispatch(onClick); });
}

void Button::define(const Definition& definition)
{
    setBounds(definition.bounds);
    QPushButton* button = buttonOf(impl());
    button->setText(QString::fromStdString(definition.caption));
    button->setAccessibleName(button->text());
    // StrongFocus takes the focus by Tab and by click. ClickFocus leaves the button out of the Tab
    // chain, yet a click still focuses it.
    button->setFocusPolicy(definition.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

std::string Button::caption() const
{
    return buttonOf(impl())->text().toStdString();
}

} // namespace platform
