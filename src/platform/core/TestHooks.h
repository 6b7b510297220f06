// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests do to the program's windows as a person or another program
// would, each back end in its own way (qt/TestHooks.cpp,
// win32/TestHooks.cpp): keys into a control the way the keyboard delivers
// them, the window shown and made active, events handled, text copied by
// another program. Linked by the tests only (tastorun_test_hooks).
#pragma once

#include <string>

namespace platform {
class Button;
class Control;
class Form;
class MenuItem;
class RichEdit;
} // namespace platform

namespace platform::test {

// A key of the keyboard. Character stands for every key that types one; the
// rest are named.
enum class Key {
    Character,
    Return,
    KeypadEnter,
    Backspace,
    Delete,
    Tab,
    Escape,
    Insert,
    Left,
    Right,
    Down,
    Home,
    End,
    F1,
    Shift, // the modifier key pressed on its own
};

enum Modifier : unsigned { NoModifier = 0, Shift = 1, Ctrl = 2, Alt = 4 };

struct KeyStroke {
    Key key = Key::Character;
    // For Key::Character: what the key types with Shift as held (with Ctrl
    // the back end makes the control code a keyboard gives, where it gives
    // one). A character outside the Basic Multilingual Plane comes as a
    // keyboard that sends text delivers it.
    char32_t character = 0;
    unsigned modifiers = NoModifier;
};

// Makes the tests' windows on a display nobody sees: Qt's offscreen
// platform where none is chosen, or a window station of the process's own
// on Windows. Before the application object exists.
void useDisplayOfTheTestsOwn();

// Shows the form and waits until it is the active window and whatever its
// first activation brings (the name prompt) has run. False after two
// seconds without.
bool showAndActivate(Form& form);
// Another window of the program takes the activation, and the form gets it
// back.
bool activateAnotherWindowAndBack(Form& form);

// The back end's own dialogs from now on, in place of a test's dialog host.
void useTheBackEndsDialogs();

// Handles the events waiting, as the event loop would between two of them.
void processEvents();

// One press and release of the key into the control with the keyboard
// focus, or into the control given; the form's shortcuts and Tab come first,
// as in the event loop.
void press(const KeyStroke& stroke);
void press(Control& control, const KeyStroke& stroke);
// Each character of the UTF-8 text as the key that types it.
void type(Control& control, const std::string& utf8);

// The button clicked as the user would.
void click(Button& button);
// The item's command run at once, as choosing it does once the menu has
// closed.
void click(MenuItem& item);

// The editor's text in Windows-1251, converted from the editor's own text
// in one pass: a character the code page lacks becomes "?".
std::string textInWindows1251(const RichEdit& editor);

// The editor's whole text set as the program's own code would (not keys,
// not a paste): for texts too long to type. "\n" breaks a line.
void putText(RichEdit& editor, const std::string& utf8);

// Text another program copies: it owns the clipboard from then on.
void copyAsAnotherProgram(const std::string& utf8);

// Whether the control lies inside its form's client area.
bool isInsideClientArea(const Control& control);

// The buttons the form's title bar offers.
struct TitleBarButtons {
    bool minimise;
    bool maximise;
};
TitleBarButtons titleBarButtonsOf(const Form& form);

} // namespace platform::test
