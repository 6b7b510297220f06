// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardBackends.h"

#include "Error.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

// Empties the clipboard through Qt, and the primary selection too where the platform has one,
// since X11 keeps the two apart.
void QtClipboard::clear()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        throw Error("Cannot open clipboard");
    clipboard->clear(QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->clear(QClipboard::Selection);
}

} // namespace platform
