// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormWindow.h"

#include <QEvent>

namespace platform::qt {

// Passes each activation of the window on to its form, which it refers to without owning, so the
// form must still exist then.
FormWindow::FormWindow(Form::Impl& form)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                               | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                               | Qt::WindowCloseButtonHint)
    , form_(form)
{
}

bool FormWindow::event(QEvent* event)
{
    // The base class handles the event first and its answer is returned unchanged.
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        form_.windowActivated();
    return handled;
}

} // namespace platform::qt
