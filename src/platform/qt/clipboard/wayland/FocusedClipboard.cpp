// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusedClipboard.h"

#include "EditorWidget.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace platform {

namespace {

bool inEditor(QObject* watched)
{
    // Mouse presses go to the editor's viewport, keys to the editor itself.
    for (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr; widget = widget->parentWidget()) {
        if (dynamic_cast<EditorWidget*>(widget) != nullptr)
            return true;
    }
    return false;
}

} // namespace

FocusedClipboard::FocusedClipboard()
{
    QCoreApplication::instance()->installEventFilter(this);
}

FocusedClipboard::~FocusedClipboard()
{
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
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (inEditor(watched))
            clearIfFocused();
        break;
    default:
        break;
    }
    return false;
}

} // namespace platform
