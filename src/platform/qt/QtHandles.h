// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Qt objects behind the layer's handles. The program's own code never
// sees them; the layer builds its widgets with them, and the tests and the
// benchmarks reach the real widgets through them to send events and read
// what is on the screen.

class QAction;
class QLocale;
class QMainWindow;
class QWidget;

namespace platform {

class Control;
class Form;
class MenuItem;

QWidget* widgetOf(const Control& control);
QMainWindow* windowOf(const Form& form);
// Where the form's components sit: the window below its menu bar.
QWidget* clientAreaOf(const Form& form);
QAction* actionOf(const MenuItem& item);

// Loads Qt's translations of its own dialogs for the locale; false when
// there are none. The application loads the user's locale at start.
bool loadQtTranslations(const QLocale& locale);

} // namespace platform
