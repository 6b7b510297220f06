// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace platform::qt {

// Moves a window so that its frame sits in the middle of the primary screen.
void centreOnScreen(QWidget& window);

} // namespace platform::qt
