// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' hooks on the Qt back end: key events as the keyboard gives
// them (through QTest, which lets the shortcuts see a key first), Qt's
// offscreen platform, and Qt's own clipboard for another program's copy.
#include "TestHooks.h"

#include "platform/Button.h"
#include "platform/Form.h"
#include "platform/MainMenu.h"
#include "platform/RichEdit.h"

#include "DialogHosting.h"
#include "MenuImpl.h"
#include "OnScreenDialogHost.h"
#include "QtHandles.h"
#include "Windows1251Encoding.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QWidget>

#include <memory>

namespace platform::test {

namespace {

// Tests the three bits one by one, so combinations carry over: Shift | Ctrl gives ShiftModifier |
// ControlModifier. Other bits are dropped.
Qt::KeyboardModifiers qtModifiers(unsigned modifiers)
{
    Qt::KeyboardModifiers qt;
    if (modifiers & Shift)
        qt |= Qt::ShiftModifier;
    if (modifiers & Ctrl)
        qt |= Qt::ControlModifier;
    if (modifiers & Alt)
        qt |= Qt::AltModifier;
    return qt;
}

// ASCII only: a Cyrillic letter gives false, so with Ctrl it keeps its own text in qtKeyOf().
bool isLatinLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

struct QtKey {
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers;
};

// Turns a stroke into the key, text and modifiers that a Qt key event carries. Keys that type
// nothing, such as the arrows, get an empty text.
QtKey qtKeyOf(const KeyStroke& stroke)
{
    const Qt::KeyboardModifiers modifiers = qtModifiers(stroke.modifiers);
    const bool ctrl = (stroke.modifiers & Ctrl) != 0;
    switch (stroke.key) {
    case Key::Character: {
        const char32_t c = stroke.character;
        // X11 reports a letter's key as its capital, also a Cyrillic one.
        const auto key = c == U' ' ? Qt::Key_Space : static_cast<Qt::Key>(QChar::toUpper(c));
        // Ctrl with a Latin letter types a control character, the letter's low five bits: 'c' is
        // 0x63 and 'C' is 0x43, and both give 0x03.
        if (ctrl && isLatinLetter(c))
            return {key, QString(QChar(static_cast<char16_t>(c & 0x1F))), modifiers};
        // Built from the whole code point, so one above U+FFFF becomes a surrogate pair.
        return {key, QString::fromUcs4(&c, 1), modifiers};
    }
    case Key::Return: return {Qt::Key_Return, QStringLiteral("\r"), modifiers};
    case Key::KeypadEnter: return {Qt::Key_Enter, QStringLiteral("\r"), modifiers | Qt::KeypadModifier};
    case Key::Backspace: return {Qt::Key_Backspace, QStringLiteral("\b"), modifiers};
    case Key::Delete: return {Qt::Key_Delete, QStringLiteral("\x7f"), modifiers};
    case Key::Tab:
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still among the
        // modifiers.
        if (stroke.modifiers & Shift)
            return {Qt::Key_Backtab, QString(), modifiers};
        return {Qt::Key_Tab, QStringLiteral("\t"), modifiers};
    case Key::Escape: return {Qt::Key_Escape, QStringLiteral("\x1b"), modifiers};
    case Key::Insert: return {Qt::Key_Insert, QString(), modifiers};
    case Key::Left: return {Qt::Key_Left, QString(), modifiers};
    case Key::Right: return {Qt::Key_Right, QString(), modifiers};
    case Key::Down: return {Qt::Key_Down, QString(), modifiers};
    case Key::Home: return {Qt::Key_Home, QString(), modifiers};
    case Key::End: return {Qt::Key_End, QString(), modifiers};
    case Key::F1: return {Qt::Key_F1, QString(), modifiers};
    // Shift's own event carries ShiftModifier even where the stroke names no modifiers.
    case Key::Shift: return {Qt::Key_Shift, QString(), modifiers | Qt::ShiftModifier};
    }
    return {Qt::Key_unknown, QString(), modifiers};
}

void pressInto(QWidget* widget, const KeyStroke& stroke)
{
    // QApplication::focusWidget() is null while nothing has the focus; the stroke is then dropped
    // silently.
    if (widget == nullptr)
        return;
    const QtKey key = qtKeyOf(stroke);
    QTest::sendKeyEvent(QTest::Press, widget, key.key, key.text, key.modifiers);
    QTest::sendKeyEvent(QTest::Release, widget, key.key, key.text, key.modifiers);
    // A shortcut's command runs once the key is handled.
    QCoreApplication::processEvents();
}

} // namespace

// Must run before the application object is created, which is when Qt picks its platform. A value
// already set is kept.
void useDisplayOfTheTestsOwn()
{
    // CTest's test listing runs the programs without the tests'
    // environment, so the default is set here too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// False when the window has not become active within QTest's default wait.
bool showAndActivate(Form& form)
{
    form.show();
    return QTest::qWaitForWindowActive(windowOf(form));
}

// Takes the activation from the form with a second top-level window and gives it back. That window
// is local, so it is gone on return, also when the first wait fails.
bool activateAnotherWindowAndBack(Form& form)
{
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    if (!QTest::qWaitForWindowActive(&other))
        return false;
    QApplication::setActiveWindow(windowOf(form));
    return QTest::qWaitForWindowActive(windowOf(form));
}

void useTheBackEndsDialogs()
{
    setDialogHost(std::make_unique<OnScreenDialogHost>());
}

void processEvents()
{
    QCoreApplication::processEvents();
}

// The focus is looked up anew for each stroke, so after a Tab that moves it the next stroke goes
// to the new widget.
void press(const KeyStroke& stroke)
{
    pressInto(QApplication::focusWidget(), stroke);
}

// Goes to the control's widget whether or not it has the focus.
void press(Control& control, const KeyStroke& stroke)
{
    pressInto(widgetOf(control), stroke);
}

// One press and release for each code point, in order and without modifiers: a capital comes
// without Shift, and a line break goes as a character, not as Key::Return.
void type(Control& control, const std::string& utf8)
{
    for (const char32_t c : QString::fromStdString(utf8).toUcs4())
        press(control, {Key::Character, c});
}

// The cast is unchecked, so the widget must be a QAbstractButton. Its click() does nothing while
// the button is disabled.
void click(Button& button)
{
    static_cast<QAbstractButton*>(widgetOf(button))->click();
}

void click(MenuItem& item)
{
    choose(item);
}

std::string textInWindows1251(const RichEdit& editor)
{
    // The raw text keeps U+2029 between paragraphs and no-break spaces as they are, where
    // toPlainText() would turn them into line feeds and plain spaces.
    const QString text = static_cast<const QPlainTextEdit*>(widgetOf(editor))->document()->toRawText();
    std::string bytes;
    // A view of the string's own UTF-16 buffer, valid only while text lives and is unchanged.
    appendWindows1251(bytes, {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())},
                      true);
    return bytes;
}

// Replaces the whole document, and the undo history goes with it.
void putText(RichEdit& editor, const std::string& utf8)
{
    static_cast<QPlainTextEdit*>(widgetOf(editor))->setPlainText(QString::fromStdString(utf8));
}

void copyAsAnotherProgram(const std::string& utf8)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(utf8));
}

bool isInsideClientArea(const Control& control)
{
    const QWidget* widget = widgetOf(control);
    // Both rectangles are in the parent's coordinates. In a parent 200 wide, a child at x = 150
    // that is 60 wide reaches 210 and gives false; one that just touches the edge is inside. A
    // widget without a parent gives false.
    return widget->parentWidget() != nullptr && widget->parentWidget()->rect().contains(widget->geometry());
}

TitleBarButtons titleBarButtonsOf(const Form& form)
{
    // These are the flags the window asks for, not what a window manager draws.
    const Qt::WindowFlags flags = windowOf(form)->windowFlags();
    return {flags.testFlag(Qt::WindowMinimizeButtonHint), flags.testFlag(Qt::WindowMaximizeButtonHint)};
}

} // namespace platform::test
