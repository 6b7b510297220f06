// SPDX-License-Identifier: GPL-3.0-or-later
// Where only the focused program may set the clipboard, it is emptied just
// before a key or mouse press reaches the editor, so that a paste the press
// starts finds nothing; presses elsewhere leave it alone.
#include "EditorWidget.h"
#include "FocusedClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "RowName.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the tests. The flag inEditor picks both the widget that gets the press and the
// outcome expected of the clipboard, so it must agree with where the press is meant to land.
struct PressCase {
    const char* name;
    bool inEditor;
    std::function<void(QWidget* target)> press;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name when a test fails,
// not its raw bytes.
void PrintTo(const PressCase& row, std::ostream* out) { *out << row.name; }

class FocusedClipboardTest : public ::testing::TestWithParam<PressCase> {
protected:
    // The clipboard is filled last, once the window is active, because a program without focus may
    // not be able to set it. If the window never becomes active, the fatal assertion skips the
    // test body.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        editor = new platform::qt::EditorWidget(&window);
        other = new QLineEdit(&window);
        layout->addWidget(editor);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QGuiApplication::clipboard()->setText(QStringLiteral("prepared elsewhere"));
    }

    // Owns both widgets below as their parent, so the raw pointers stay valid as long as the
    // fixture and are never deleted by hand.
    QWidget window;
    platform::qt::EditorWidget* editor = nullptr;
    QLineEdit* other = nullptr;
};

TEST_P(FocusedClipboardTest, EmptiesTheClipboardBeforeAPressReachesTheEditor)
{
    platform::qt::FocusedClipboard focused(&platform::qt::EditorWidget::receives);
    QWidget* target = GetParam().inEditor ? static_cast<QWidget*>(editor) : other;
    GetParam().press(target);
    const QString left = QGuiApplication::clipboard()->text();
    if (GetParam().inEditor) {
        EXPECT_EQ(left, QString());
        // The letter row may type its own "a", so this looks for the prepared text instead of
        // expecting an empty editor.
        EXPECT_FALSE(editor->toPlainText().contains(QStringLiteral("prepared")));
    } else {
        EXPECT_EQ(left, QStringLiteral("prepared elsewhere"));
    }
}

// The inner braces destroy the object before the press, so even a press in the editor must leave
// the clipboard as SetUp filled it.
TEST_P(FocusedClipboardTest, DoesNothingOnceGone)
{
    { platform::qt::FocusedClipboard gone(&platform::qt::EditorWidget::receives); }
    QWidget* target = GetParam().inEditor ? static_cast<QWidget*>(editor) : other;
    GetParam().press(target);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("prepared elsewhere"));
}

const auto ctrlV = [](QWidget* target) {
    target->setFocus();
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
};
const auto letter = [](QWidget* target) {
    target->setFocus();
    QTest::keyClick(target, Qt::Key_A);
};
// Mouse presses go to the editor's viewport.
const auto click = [](QWidget* target) {
    // A QLineEdit is no scroll area: the cast gives null and the click goes to the widget itself.
    auto* area = qobject_cast<QAbstractScrollArea*>(target);
    QTest::mouseClick(area != nullptr ? area->viewport() : target, Qt::LeftButton);
};

// Five rows through two tests make ten runs.
INSTANTIATE_TEST_SUITE_P(Presses, FocusedClipboardTest,
                         ::testing::Values(PressCase{"CtrlVInTheEditor", true, ctrlV},
                                           PressCase{"LetterInTheEditor", true, letter},
                                           PressCase{"ClickInTheEditor", true, click},
                                           PressCase{"CtrlVElsewhere", false, ctrlV},
                                           PressCase{"ClickElsewhere", false, click}),
                         RowName());

} // namespace
