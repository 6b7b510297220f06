// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs a person sees, driven with real key presses. Qt only: these
// are the Qt back end's dialog widgets, driven through QTest; the Win32
// dialogs, under the dialog manager, are NativeDialogsTest.cpp's.
#include "MessageRules.h"
#include "Keyboard.h"
#include "RowName.h"

#include "InputPromptWindow.h"
#include "platform/MessageDialog.h"
#include "MessageWindow.h"
#include "OnScreenDialogHost.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::DialogButton;
using platform::DialogResult;
using platform::MessageKind;
using B = DialogButton;
using R = DialogResult;

// Builds the Qt message box and input prompt from requests, drives them with keys, clicks or a
// close, and compares the answers with tables of expected ones. Some tests construct a window
// directly, show it without blocking and inspect it. The others call showMessage or
// showInputPrompt on the host, which return only once the dialog has ended. For these,
// whenModalOpens has to be called before the host call, because the step it queues runs inside the
// dialog's event loop and is what ends the dialog.
enum class Action { Enter, Escape, CloseBox, KeyY, KeyN, KeyAltN, ClickOk, ClickCancel };

// The result need not be one of the offered buttons: closing a Yes/No box gives Cancel. A row with
// ClickOk or ClickCancel must list that button, since act() uses the button's pointer directly.
struct AnswerCase {
    const char* name;
    std::vector<DialogButton> buttons;
    Action action;
    DialogResult result;
};

// GoogleTest finds PrintTo through the argument's namespace, so it has to stay beside the type.
// Failures then show the row's name instead of raw bytes.
void PrintTo(const AnswerCase& row, std::ostream* out) { *out << row.name; }

class MessageAnswer : public ::testing::TestWithParam<AnswerCase> {};

// Keys go to the window itself, not to the child with the focus; FocusedButton covers keys sent to
// the focused widget.
void act(platform::qt::MessageWindow& window, Action action)
{
    switch (action) {
    case Action::Enter: QTest::keyClick(&window, Qt::Key_Return); break;
    case Action::Escape: QTest::keyClick(&window, Qt::Key_Escape); break;
    case Action::CloseBox: window.close(); break;
    case Action::KeyY: QTest::keyClick(&window, Qt::Key_Y); break;
    case Action::KeyN: QTest::keyClick(&window, Qt::Key_N); break;
    case Action::KeyAltN: QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier); break;
    case Action::ClickOk: window.button(B::OK)->click(); break;
    case Action::ClickCancel: window.button(B::Cancel)->click(); break;
    }
}

// Uses show() rather than a modal loop, so the test keeps control, acts once and then waits for
// the window to hide before it reads the result.
TEST_P(MessageAnswer, ReturnsTheButtonsNumber)
{
    const auto request = platform::messageRequest("Question?", MessageKind::Confirmation, GetParam().buttons);
    platform::qt::MessageWindow window(request);
    window.show();
    // Stops here if the window never appears, as the key presses below need a shown window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    act(window, GetParam().action);
    // A mnemonic (Alt+N) clicks with the button's short press animation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 2000));
    EXPECT_EQ(window.result(), GetParam().result);
}

// Escape and the close box are separate answers. With {Yes, No}, Escape gives No and closing gives
// Cancel; with {OK}, Escape gives OK and closing still gives Cancel. Code that treats both as one
// way out would fail these rows.
INSTANTIATE_TEST_SUITE_P(
    Answers, MessageAnswer,
    ::testing::Values(
        AnswerCase{"YesNoEnterIsYes", {B::Yes, B::No}, Action::Enter, R::Yes},
        AnswerCase{"YesNoEscapeIsNo", {B::Yes, B::No}, Action::Escape, R::No},
        AnswerCase{"YesNoCloseBoxIsCancel", {B::Yes, B::No}, Action::CloseBox, R::Cancel},
        AnswerCase{"YesNoY", {B::Yes, B::No}, Action::KeyY, R::Yes},
        AnswerCase{"YesNoN", {B::Yes, B::No}, Action::KeyN, R::No},
        AnswerCase{"YesNoAltN", {B::Yes, B::No}, Action::KeyAltN, R::No},
        AnswerCase{"OkCancelEnterIsOk", {B::OK, B::Cancel}, Action::Enter, R::OK},
        AnswerCase{"OkCancelEscapeIsCancel", {B::OK, B::Cancel}, Action::Escape, R::Cancel},
        AnswerCase{"OkCancelCloseBox", {B::OK, B::Cancel}, Action::CloseBox, R::Cancel},
        AnswerCase{"OkCancelClickOk", {B::OK, B::Cancel}, Action::ClickOk, R::OK},
        AnswerCase{"OkCancelClickCancel", {B::OK, B::Cancel}, Action::ClickCancel, R::Cancel},
        AnswerCase{"OkOnlyEscapeIsOk", {B::OK}, Action::Escape, R::OK},
        AnswerCase{"OkOnlyCloseBoxIsCancel", {B::OK}, Action::CloseBox, R::Cancel}),
    RowName());

// The buttons are requested in the reverse of their expected order, so the checks on their
// positions pass only if the window arranges them itself.
TEST(MessageWindow, ShowsTheCaptionsAndTextAsGiven)
{
    const auto request = platform::messageRequest("one\rtwo", MessageKind::Confirmation,
                                                {B::Cancel, B::OK, B::No, B::Yes});
    platform::qt::MessageWindow window(request);
    EXPECT_EQ(window.windowTitle(), "Confirm");
    // The ampersand marks the mnemonic letter that makes Alt+Y and Alt+N work; OK and Cancel carry
    // none.
    EXPECT_EQ(window.button(B::Yes)->text(), "&Yes");
    EXPECT_EQ(window.button(B::No)->text(), "&No");
    EXPECT_EQ(window.button(B::OK)->text(), "OK");
    EXPECT_EQ(window.button(B::Cancel)->text(), "Cancel");
    // With all four buttons present OK is the preset one, although Yes stands leftmost and is what
    // Enter gives in a plain Yes/No box.
    EXPECT_TRUE(window.button(B::OK)->isDefault());
    // A lone carriage return in the request must reach the label as a line feed.
    EXPECT_EQ(window.findChild<QLabel*>("messageText")->text(), "one\ntwo");

    // The buttons stand left to right as Yes, No, OK, Cancel.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // x() is relative to the parent widget and is settled by the layout, so positions are compared
    // only after the window is shown.
    EXPECT_LT(window.button(B::Yes)->x(), window.button(B::No)->x());
    EXPECT_LT(window.button(B::No)->x(), window.button(B::OK)->x());
    EXPECT_LT(window.button(B::OK)->x(), window.button(B::Cancel)->x());
}

TEST(MessageWindow, WrapsOnlyLinesWiderThanHalfTheScreen)
{
    const int halfScreen = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
    // The second text is 400 letters, each replaced by "word ", which makes 2000 characters with
    // spaces to break at.
    for (const QString& text : {QStringLiteral("Вы действительно хотите создать новый файл?"),
                                QString(400, QLatin1Char('w')).replace(QLatin1Char('w'), "word ")}) {
        platform::qt::MessageWindow window(platform::messageRequest(text.toStdString(), MessageKind::Confirmation,
                                                              {B::Yes, B::No}));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QLabel* label = window.findChild<QLabel*>("messageText");
        const int lineHeight = label->fontMetrics().lineSpacing();
        // The expected branch comes from the measured width, not from which text it is, so the
        // test also holds on a screen so narrow that the short question has to wrap.
        const bool fitsOnOneLine = label->fontMetrics().horizontalAdvance(text) < halfScreen;
        EXPECT_LE(label->width(), halfScreen);
        // The height the text needs at the width it was given (the row may
        // stretch the label itself to the icon's height).
        const int textHeight = label->heightForWidth(label->width());
        // With a line spacing of 20, for example, a needed height below 40 means one line and 40
        // or more means at least two.
        if (fitsOnOneLine) {
            EXPECT_LT(textHeight, 2 * lineHeight) << "a short line was wrapped";
        } else {
            EXPECT_GE(textHeight, 2 * lineHeight) << "a long line was not wrapped";
        }
    }
}

// The window is never shown here: modality and title must already be set by the constructor.
TEST(MessageWindow, IsApplicationModal)
{
    platform::qt::MessageWindow window(platform::messageRequest("x", MessageKind::Warning, {B::OK}));
    EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window.windowTitle(), "Warning");
}

// The host runs the dialog's own event loop; act on it from inside.
void whenModalOpens(std::function<void(QWidget*)> act)
{
    // A zero timer fires only when an event loop runs, which here is the loop inside the host call
    // that follows. The function is moved into the lambda because whenModalOpens has returned by
    // then.
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

TEST(OnScreenDialogHost, MessageDialogRunsModallyAndReturnsTheAnswer)
{
    platform::OnScreenDialogHost host;
    // Queued first, because showMessage blocks until this key press answers the dialog.
    whenModalOpens([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_N); });
    EXPECT_EQ(host.showMessage(platform::messageRequest("?", MessageKind::Confirmation, {B::Yes, B::No})),
              R::No);
}

// The optional answer keeps two outcomes apart: an empty string means OK with an emptied field,
// nullopt means the prompt was dismissed.
struct PromptCase {
    const char* name;
    std::function<void(platform::qt::InputPromptWindow*)> act;
    std::optional<std::string> answer;
};

void PrintTo(const PromptCase& row, std::ostream* out) { *out << row.name; }

class PromptAnswer : public ::testing::TestWithParam<PromptCase> {};

TEST_P(PromptAnswer, GivesTheFieldOnOkAndNothingOtherwise)
{
    platform::OnScreenDialogHost host;
    whenModalOpens([](QWidget* modal) {
        // qobject_cast gives null if the open modal is some other widget, so the row's action runs
        // only on a real prompt.
        auto* prompt = qobject_cast<platform::qt::InputPromptWindow*>(modal);
        ASSERT_NE(prompt, nullptr);
        GetParam().act(prompt);
    });
    EXPECT_EQ(host.showInputPrompt({"Name", "Введите Ваше имя:", "Иван Петров"}), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PromptAnswer,
    ::testing::Values(
        PromptCase{"EnterAcceptsTheDefault", [](auto* p) { QTest::keyClick(p->field(), Qt::Key_Return); },
                   "Иван Петров"},
        PromptCase{"TypingReplacesTheSelectedDefault",
                   [](auto* p) {
                       // Relies on the default being selected when the prompt opens: the first
                       // letter replaces the whole name, so the answer is the typed text alone and
                       // not an addition to it.
                       typeText(p->field(), QStringLiteral("Оля"));
                       QTest::keyClick(p->field(), Qt::Key_Return);
                   },
                   "Оля"},
        PromptCase{"EmptiedFieldGivesEmpty",
                   [](auto* p) {
                       // A single Backspace is enough, since it deletes the whole selection.
                       QTest::keyClick(p->field(), Qt::Key_Backspace);
                       QTest::keyClick(p->field(), Qt::Key_Return);
                   },
                   ""},
        PromptCase{"EscapeGivesNothing", [](auto* p) { QTest::keyClick(p->field(), Qt::Key_Escape); },
                   std::nullopt},
        PromptCase{"CloseBoxGivesNothing", [](auto* p) { p->close(); }, std::nullopt},
        PromptCase{"LongTextIsCutAt255",
                   [](auto* p) {
                       // Sets 300 characters at once and expects 255 back, so the limit must hold
                       // for text set by the program and not just for typing. Each z is one byte,
                       // so characters and bytes agree in the comparison.
                       p->field()->setText(QString(300, QLatin1Char('z')));
                       QTest::keyClick(p->field(), Qt::Key_Return);
                   },
                   std::string(255, 'z')}),
    RowName());

// The keyboard in every kind of dialog: reach a button with Tab, Shift+Tab
// or the arrows, then press it with Enter, keypad Enter or Space. The button
// with the focus is the one pressed; the preset default has the first focus.
enum class Dialog { YesNo, OkCancel, OkOnly, ErrorBox, Prompt };

// The modifiers belong to the key: Qt reports the keypad's Enter as Key_Enter together with
// KeypadModifier, unlike the main Key_Return.
struct Press {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
const Press presses[] = {{"Enter", Qt::Key_Return, Qt::NoModifier},
                         {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier},
                         {"Space", Qt::Key_Space, Qt::NoModifier}};

// The moves are sent in order before the final press; an empty list tests the preset focus. For a
// prompt, pressed only tells OK from anything else.
struct FocusCase {
    const char* name;
    Dialog dialog;
    std::vector<Qt::Key> moves; // Qt::Key_Backtab: Shift+Tab
    DialogButton pressed;
};

void PrintTo(const FocusCase& row, std::ostream* out) { *out << row.name; }
// Combine passes a tuple, which is printed element by element, so Press needs its own overload
// too.
void PrintTo(const Press& press, std::ostream* out) { *out << press.name; }

class FocusedButton : public ::testing::TestWithParam<std::tuple<FocusCase, Press>> {
protected:
    // Static, so that the lambda without captures given to whenModalOpens can call it from inside
    // the dialog's loop.
    static void pressKeys(QWidget* dialog)
    {
        const auto& [row, press] = GetParam();
        // Focus moves are dependable only in the active window, so keys wait for activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // Looked up again for each key, because every move may change the focus; the dialog itself
        // takes the key when no child has the focus.
        const auto focused = [dialog] {
            QWidget* widget = dialog->focusWidget();
            return widget != nullptr ? widget : dialog;
        };
        // For PromptTabThenRightToCancel the focus goes from the field to OK with Tab, then to
        // Cancel with Right, and the press lands on Cancel. Backtab is sent with Shift, as a
        // keyboard would.
        for (Qt::Key move : row.moves)
            QTest::keyClick(focused(), move, move == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QTest::keyClick(focused(), press.key, press.modifiers);
    }
};

TEST_P(FocusedButton, IsTheOneTheKeyPresses)
{
    const auto& [row, press] = GetParam();
    platform::OnScreenDialogHost host;
    whenModalOpens([](QWidget* modal) { pressKeys(modal); });
    switch (row.dialog) {
    case Dialog::Prompt: {
        const auto answer = host.showInputPrompt({"Name", "Введите Ваше имя:", "Иван Петров"});
        // The prompt returns text rather than a button, so having a value stands for OK and having
        // none for Cancel.
        EXPECT_EQ(answer.has_value(), row.pressed == B::OK);
        break;
    }
    case Dialog::ErrorBox:
        EXPECT_EQ(host.showMessage(platform::errorBoxRequest("Tastorun", "Cannot open clipboard")),
                  platform::resultOf(row.pressed));
        break;
    default: {
        const std::vector<DialogButton> buttons = row.dialog == Dialog::YesNo      ? std::vector{B::Yes, B::No}
                                                : row.dialog == Dialog::OkCancel ? std::vector{B::OK, B::Cancel}
                                                                                 : std::vector{B::OK};
        EXPECT_EQ(host.showMessage(platform::messageRequest("?", MessageKind::Confirmation, buttons)),
                  platform::resultOf(row.pressed));
    }
    }
}

// Focus wraps round. With two buttons Tab and Shift+Tab both reach the other one, and a lone OK
// keeps the focus. The prompt's order is field, OK, Cancel, so Shift+Tab from the field lands on
// Cancel.
const FocusCase focusCases[] = {
    {"YesNoPreset", Dialog::YesNo, {}, B::Yes},
    {"YesNoTab", Dialog::YesNo, {Qt::Key_Tab}, B::No},
    {"YesNoShiftTab", Dialog::YesNo, {Qt::Key_Backtab}, B::No},
    {"YesNoRight", Dialog::YesNo, {Qt::Key_Right}, B::No},
    {"YesNoTabTwiceIsBack", Dialog::YesNo, {Qt::Key_Tab, Qt::Key_Tab}, B::Yes},
    {"YesNoRightThenLeft", Dialog::YesNo, {Qt::Key_Right, Qt::Key_Left}, B::Yes},
    {"OkCancelPreset", Dialog::OkCancel, {}, B::OK},
    {"OkCancelTab", Dialog::OkCancel, {Qt::Key_Tab}, B::Cancel},
    {"OkCancelShiftTab", Dialog::OkCancel, {Qt::Key_Backtab}, B::Cancel},
    {"OkCancelDown", Dialog::OkCancel, {Qt::Key_Down}, B::Cancel},
    {"OkCancelTabThenShiftTab", Dialog::OkCancel, {Qt::Key_Tab, Qt::Key_Backtab}, B::OK},
    {"OkOnlyPreset", Dialog::OkOnly, {}, B::OK},
    {"OkOnlyTab", Dialog::OkOnly, {Qt::Key_Tab}, B::OK},
    {"ErrorBoxPreset", Dialog::ErrorBox, {}, B::OK},
    {"ErrorBoxShiftTab", Dialog::ErrorBox, {Qt::Key_Backtab}, B::OK},
    // The prompt's field has the first focus (Space would type there).
    {"PromptTabToOk", Dialog::Prompt, {Qt::Key_Tab}, B::OK},
    {"PromptTabTwiceToCancel", Dialog::Prompt, {Qt::Key_Tab, Qt::Key_Tab}, B::Cancel},
    {"PromptShiftTabToCancel", Dialog::Prompt, {Qt::Key_Backtab}, B::Cancel},
    {"PromptTabThenRightToCancel", Dialog::Prompt, {Qt::Key_Tab, Qt::Key_Right}, B::Cancel},
    {"PromptCancelThenLeftToOk", Dialog::Prompt, {Qt::Key_Backtab, Qt::Key_Left}, B::OK},
};

// The 20 rows times 3 presses make 60 tests, so a new row must hold for Enter, keypad Enter and
// Space alike.
INSTANTIATE_TEST_SUITE_P(
    Keys, FocusedButton,
    ::testing::Combine(::testing::ValuesIn(focusCases), ::testing::ValuesIn(presses)),
    RowName());

// Enter in the prompt's field presses OK, also once the focus has been on
// Cancel and come back.
TEST(InputPromptWindow, EnterInTheFieldIsOkEvenAfterVisitingCancel)
{
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
        platform::OnScreenDialogHost host;
        whenModalOpens([modifiers](QWidget* modal) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            // In Qt a focused push button can take over as the dialog's default, so the focus
            // visits Cancel before Enter is tried in the field.
            QTest::keyClick(modal->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QTest::keyClick(modal->focusWidget(), Qt::Key_Tab);
            // Confirms that Tab wrapped from Cancel back to the field; otherwise Enter would press
            // a button and prove nothing about the field.
            ASSERT_TRUE(qobject_cast<QLineEdit*>(modal->focusWidget()));
            QTest::keyClick(modal->focusWidget(), modifiers ? Qt::Key_Enter : Qt::Key_Return, modifiers);
        });
        EXPECT_EQ(host.showInputPrompt({"Name", "Введите Ваше имя:", "Иван Петров"}), "Иван Петров");
    }
}

TEST(InputPromptWindow, ShowsTheCaptionPromptAndSelectedDefault)
{
    platform::qt::InputPromptWindow window({"Настройка", "Введите каталог, в котором сохранится текст", "c:"});
    EXPECT_EQ(window.windowTitle(), "Настройка");
    EXPECT_EQ(window.field()->text(), "c:");
    // The whole default is selected on construction, which the prompt rows that type over it or
    // delete it depend on.
    EXPECT_EQ(window.field()->selectedText(), "c:");
    EXPECT_NE(window.findChild<QLabel*>(), nullptr);
    EXPECT_EQ(window.findChild<QLabel*>()->text(), "Введите каталог, в котором сохранится текст");
}

} // namespace
