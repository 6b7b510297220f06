// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusedClipboard.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace platform::qt {

// Empties the clipboard through Qt while one of this program's windows has the focus, either on
// request or from an event filter on the application, which must exist before this object is made.
FocusedClipboard::FocusedClipboard(std::function<bool(const QObject*)> goesToEditor)
    : goesToEditor_(std::move(goesToEditor))
{
    QCoreApplication::instance()->installEventFilter(this);
}

FocusedClipboard::~FocusedClipboard()
{
    // The application may have been destroyed first.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

void FocusedClipboard::clearIfFocused()
{
    // Without the focus the compositor refuses the request.
    if (QGuiApplication::focusWindow() == nullptr)
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->clear(QClipboard::Clipboard);
}

bool FocusedClipboard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // Qt sends this before it tries shortcuts, so a paste bound to one is preceded by a clearing
    // too.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (goesToEditor_ && goesToEditor_(watched))
            clearIfFocused();
        break;
    default:
        break;
    }
    // The press always goes on to its receiver.
    return false;
}

} // namespace platform::qt
