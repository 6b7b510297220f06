// SPDX-License-Identifier: GPL-3.0-or-later
// The name prompt at the first activation, and the window as defined.
#include "FormFixture.h"
#include "RowName.h"

namespace {

using StartUp = FormFixture;

// One answer to the prompt and the name that must result. An emptied field and a cancelled prompt
// differ: "" is taken as the name, while nullopt leaves "Иван Петров".
struct NameCase {
    const char* name;
    std::optional<std::string> answer; // nullopt: Cancel, Esc or the close box
    std::string userName;
};

void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }

// Takes the parameter through WithParamInterface because FormFixture is already a test class;
// TestWithParam would bring in a second Test base.
class NamePrompt : public FormFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NamePrompt, SetsTheNameAndTheProposedFileName)
{
    openWith(GetParam().answer);
    // Fatal, since front() on an empty list is undefined.
    ASSERT_EQ(dialogs->shown().size(), 1U);
    const platform::InputRequest& prompt = dialogs->shown().front().input();
    EXPECT_EQ(prompt.caption, "Name");
    EXPECT_EQ(prompt.prompt, "Введите Ваше имя:");
    EXPECT_EQ(prompt.defaultText, "Иван Петров");

    EXPECT_EQ(UserName, GetParam().userName);
    // The name goes in unchanged, with no trimming and no care for slashes: "  a/../b  " proposes
    // "  a/../b  .txt", and an empty name proposes just ".txt".
    EXPECT_EQ(form->SaveDialog1.fileName(), GetParam().userName + ".txt");
    EXPECT_TRUE(form->Button1.hasFocus());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NamePrompt,
    ::testing::Values(NameCase{"DefaultAccepted", "Иван Петров", "Иван Петров"},
                      NameCase{"Typed", "Мария", "Мария"},
                      NameCase{"EmptiedField", "", ""},
                      NameCase{"Cancelled", std::nullopt, "Иван Петров"},
                      NameCase{"Untrimmed", "  a/../b  ", "  a/../b  "}),
    RowName());

TEST_F(StartUp, ThePromptComesOnlyAtTheFirstActivation)
{
    open();
    // Fatal, because a count of one prompt says nothing unless the window really was activated
    // again.
    ASSERT_TRUE(platform::test::activateAnotherWindowAndBack(*form));
    EXPECT_EQ(dialogs->shown().size(), 1U);
}

TEST_F(StartUp, TheTimerRunsWhileThePromptIsOpen)
{
    // The three ticks come from the callback given with the answer, so they fall while the prompt
    // is up. The answer is queued before the window is shown, as the prompt comes with the
    // activation.
    dialogs->answerInput("x", [this] { tick(3); });
    ASSERT_TRUE(platform::test::showAndActivate(*form));
    EXPECT_EQ(TickCount, 3);
    // One clearing of the clipboard for each tick, even before the name is known.
    EXPECT_EQ(clipboard->clears(), 3);
    EXPECT_EQ(ElapsedSeconds, 0);
}

TEST_F(StartUp, TheWindowIsAsDefined)
{
    open();
    EXPECT_EQ(form->caption(), "Tastorun");
    EXPECT_EQ(form->width(), 625);
    EXPECT_EQ(form->height(), 446);
    EXPECT_FALSE(platform::test::titleBarButtonsOf(*form).maximise);
    EXPECT_TRUE(platform::test::titleBarButtonsOf(*form).minimise);

    // Holds the control by reference, so the checks read the form's own control.
    struct Expected {
        const platform::Control& control;
        platform::Bounds bounds;
    };
    // Captions stand at 352 and their figures below them at 376, each pair with the same left edge
    // and width. Button1 ends at 424 + 75 = 499, which leaves 21 before Button2 at 520.
    const Expected layout[] = {
        {form->Label10, {0, 352, 153, 17}}, {form->Label20, {160, 352, 105, 17}},
        {form->Label1, {0, 376, 153, 17}},  {form->Label2, {160, 376, 105, 17}},
        {form->Label40, {272, 352, 145, 17}}, {form->Label3, {272, 376, 145, 17}},
        {form->RichEdit1, {0, 0, 617, 345}}, {form->Button1, {424, 360, 75, 25}},
        {form->Button2, {520, 360, 75, 25}},
    };
    for (const Expected& e : layout) {
        EXPECT_EQ(e.control.left(), e.bounds.left);
        EXPECT_EQ(e.control.top(), e.bounds.top);
        EXPECT_EQ(e.control.width(), e.bounds.width);
        EXPECT_EQ(e.control.height(), e.bounds.height);
    }
    EXPECT_EQ(form->Label10.caption(), "Количество знаков");
    EXPECT_EQ(form->Label20.caption(), "Время (сек)");
    EXPECT_EQ(form->Label40.caption(), "Результат (зн/мин)");
    EXPECT_EQ(form->Button1.caption(), "Старт");
    EXPECT_EQ(form->Button2.caption(), "Финиш");
    EXPECT_TRUE(form->RichEdit1.isReadOnly());

    EXPECT_EQ(form->File1.caption(), "Файл");
    EXPECT_EQ(form->New1.caption(), "Новый ...");
    EXPECT_EQ(form->SaveAs1.caption(), "Сохранить как ...");
    EXPECT_EQ(form->Exit1.caption(), "Выход");
    EXPECT_EQ(form->Options.caption(), "Настройка");
    EXPECT_EQ(form->About1.caption(), "О программе");
    EXPECT_EQ(form->New1.shortCut().value, 16462);
    EXPECT_EQ(form->SaveAs1.shortCut().value, 16467);
    EXPECT_EQ(form->Exit1.shortCut().value, 16472);

    // The title as it stands before any save; the request that a click on Save As sends carries
    // "Save ..." instead, as ReportTest checks.
    EXPECT_EQ(form->SaveDialog1.title(), "Save As ...");
    EXPECT_EQ(form->SaveDialog1.initialDir(), "c:");
}

TEST_F(StartUp, TheFullLayoutFitsInsideTheClientArea)
{
    open();
    tick(1);
    // These include the controls that reach farthest: the editor to the right, at 617, and the
    // lower labels downwards, at 376 + 17 = 393.
    for (const platform::Control* control :
         std::initializer_list<const platform::Control*>{&form->RichEdit1, &form->Label1, &form->Label3,
                                                         &form->Button1, &form->Button2})
        EXPECT_TRUE(platform::test::isInsideClientArea(*control)) << "a control reaches outside the client area";
}

TEST_F(StartUp, TabMovesBetweenTheEditorAndFinishOnly)
{
    open();
    // Set by hand, because the focus is on Button1 once the prompt has been answered.
    form->RichEdit1.setFocus();
    keyToFocus(Key::Tab);
    EXPECT_TRUE(form->Button2.hasFocus());
    // The second Tab closes the circle: it returns to the editor, locked though it is, and passes
    // over Button1.
    keyToFocus(Key::Tab);
    EXPECT_TRUE(form->RichEdit1.hasFocus());
}

} // namespace
