// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Qt objects behind the layer's handles. The program's own code never
// sees them; the layer builds its widgets with them, and the tests and the
// benchmarks reach the real widgets through them to send events and read
// what is on the screen.

class QAction;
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

} // namespace platform
