// SPDX-License-Identifier: GPL-3.0-or-later
#include "Button.h"

#include "Application.h"
#include "Form.h"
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
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, which is masked out here. Ctrl+Enter keeps
        // its modifier and goes to the base class.
        const bool unmodified = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (enter && unmodified) {
            // Emits clicked, so the key reaches onClick by the same path as the mouse.
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

} // namespace

Button::Button(Form& owner)
    : Control(new PushButton(clientAreaOf(owner)))
    , button_(static_cast<QPushButton*>(widget()))
{
    button_->setAutoDefault(false);
    // onClick is read at each click, so it may be set or replaced after construction.
    QObject::connect(button_, &QPushButton::clicked,
                     [this] { Application::instance().dispatch(onClick); });
}

void Button::define(const Definition& definition)
{
    setBounds(definition.bounds);
    button_->setText(QString::fromStdString(definition.caption));
    button_->setAccessibleName(button_->text());
    // StrongFocus takes Tab and the mouse; with ClickFocus, Tab passes the button by.
    button_->setFocusPolicy(definition.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

std::string Button::caption() const
{
    return button_->text().toStdString();
}

void Button::click()
{
    // Goes through Qt's button, so a disabled one ignores this call too.
    button_->click();
}

} // namespace platform
