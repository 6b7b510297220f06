// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FormImpl.h"

#include <QMainWindow>

namespace platform::qt {

// A form's top-level window: a title bar with the system menu, minimise and
// close, and no maximise. It tells the form when it becomes the active
// window.
class FormWindow final : public QMainWindow {
public:
    explicit FormWindow(Form::Impl& form);

protected:
    bool event(QEvent* event) override;

private:
    Form::Impl& form_;
};

} // namespace platform::qt
