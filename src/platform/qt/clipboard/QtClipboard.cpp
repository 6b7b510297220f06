// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardBackends.h"

#include "Error.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform::qt {

void QtClipboard::clear()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        throw Error("Cannot open clipboard");
    // Only the clipboard: the primary selection, where there is one, is
    // left to its owner, and the editor takes none but its own.
    clipboard->clear(QClipboard::Clipboard);
}

} // namespace platform::qt
