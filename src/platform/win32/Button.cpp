// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Button.h"

#include "ControlImpl.h"
#include "Dispatcher.h"
#include "FormImpl.h"
#include "ModalScope.h"
#include "WindowSubclass.h"
#include "WindowText.h"

#include <commctrl.h>

namespace platform {

namespace {

bool keyDown(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

// A push button that Enter and the keypad's Enter press as Space does, as a
// desktop user expects of a focused button outside dialogs too.
class PushButton final : public Control::Impl {
public:
    explicit PushButton(win32::FormWindow& form)
        : Control::Impl(form, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP)
    {
        win32::addSubclass(handle(), &PushButton::keys, nullptr);
    }

    ~PushButton() override { win32::removeSubclass(handle(), &PushButton::keys); }

    std::function<void()> clicked;

    void notified(WORD code) override
    {
        // A click that reaches a button under a dialog (a message posted to
        // it) is refused, as the mouse's would be.
        if (code == BN_CLICKED && !win32::ModalScope::isOpen() && clicked)
            clicked();
    }

private:
    static LRESULT keys(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*)
    {
        // The modifiers are asked only of Enter: under Wine each GetKeyState
        // is a round trip to its server, and every message passes here.
        if (message == WM_KEYDOWN && wParam == VK_RETURN && !keyDown(VK_CONTROL) && !keyDown(VK_SHIFT)
            && !keyDown(VK_MENU)) {
            SendMessageW(window, BM_CLICK, 0, 0);
            return 0;
        }
        if (message == WM_CHAR && wParam == L'\r')
            return 0;
        return win32::callNextProcedure(window, message, wParam, lParam);
    }
};

PushButton& native(const Button& button)
{
    return static_cast<PushButton&>(implOf(button));
}

} // namespace

Button::Button(Form& owner)
    : Control(std::make_unique<PushButton>(nativeOf(owner)))
{
    native(*this).clicked = [this, &dispatcher = dispatcherOf(owner)] { dispatcher.dispatch(onClick); };
}

void Button::define(const Definition& definition)
{
    setBounds(definition.bounds);
    PushButton& button = native(*this);
    win32::setWindowText(button.handle(), definition.caption);
    button.setTabStop(definition.tabStop);
}

std::string Button::caption() const
{
    return win32::windowText(native(*this).handle());
}

} // namespace platform
