// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenCentre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform::qt {

void centreOnScreen(QWidget& window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The whole frame is centred, title bar included, since move() also places the frame's
        // corner; without a screen the window stays put.
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace platform::qt
