// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLocale;

namespace platform::qt {

// Loads Qt's translations of its own dialogs for the locale; false when
// there are none. The application loads the user's locale at start.
bool loadQtTranslations(const QLocale& locale);

} // namespace platform::qt
