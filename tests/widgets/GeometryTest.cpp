// SPDX-License-Identifier: GPL-3.0-or-later
// The layout follows the window's size at each tick, and the window can't
// stay smaller than its minimum.
#include "FormFixture.h"
#include "RowName.h"

namespace {

// The expected figures follow from the window's size after the tick, not from the size set: the
// editor is 10 narrower and 100 lower than the window, and the tops of captions, values and
// buttons are its height less 93, 69 and 85. For Stored, 446 gives 346, 353, 377 and 361.
struct SizeCase {
    const char* name;
    int width, height;             // set on the window before the tick
    int windowWidth, windowHeight; // after the tick
    int editorWidth, editorHeight;
    int captionTop, valueTop, buttonTop;
};

void PrintTo(const SizeCase& row, std::ostream* out) { *out << row.name; }

class Geometry : public FormFixture, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(Geometry, FollowsTheWindowAtTheNextTick)
{
    open();
    const SizeCase& c = GetParam();
    form->setWidth(c.width);
    form->setHeight(c.height);
    tick(1);
    EXPECT_EQ(form->width(), c.windowWidth);
    EXPECT_EQ(form->height(), c.windowHeight);
    EXPECT_EQ(form->RichEdit1.width(), c.editorWidth);
    EXPECT_EQ(form->RichEdit1.height(), c.editorHeight);
    EXPECT_EQ(form->RichEdit1.left(), 0);
    EXPECT_EQ(form->RichEdit1.top(), 0);
    for (const platform::Label* label : {&form->Label10, &form->Label20, &form->Label40})
        EXPECT_EQ(label->top(), c.captionTop);
    for (const platform::Label* label : {&form->Label1, &form->Label2, &form->Label3})
        EXPECT_EQ(label->top(), c.valueTop);
    EXPECT_EQ(form->Button1.top(), c.buttonTop);
    EXPECT_EQ(form->Button2.top(), c.buttonTop);
    // Horizontal positions and widths never change.
    EXPECT_EQ(form->Label40.left(), 272);
    EXPECT_EQ(form->Label40.width(), 145);
    EXPECT_EQ(form->Button2.left(), 520);
    EXPECT_EQ(form->Button2.width(), 75);
}

// Width and height are raised to the minimum of 605 by 110 separately: 400 by 446 becomes 605 by
// 446, and 700 by 60 becomes 700 by 110.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Geometry,
    ::testing::Values(
        SizeCase{"Stored", 625, 446, 625, 446, 615, 346, 353, 377, 361},
        SizeCase{"Minimum", 605, 110, 605, 110, 595, 10, 17, 41, 25},
        SizeCase{"TooNarrow", 400, 446, 605, 446, 595, 346, 353, 377, 361},
        SizeCase{"TooLow", 700, 60, 700, 110, 690, 10, 17, 41, 25},
        SizeCase{"TooSmall", 200, 50, 605, 110, 595, 10, 17, 41, 25},
        SizeCase{"Large", 1000, 700, 1000, 700, 990, 600, 607, 631, 615}),
    RowName());

using Layout = FormFixture;

TEST_F(Layout, FollowsAResizeAtTheNextTickNotAtOnce)
{
    open();
    tick(1);
    form->setWidth(800);
    // Still the width from the first tick, 625 - 10; setting the window to 800 shows in the editor
    // only after the next tick, as 790.
    EXPECT_EQ(form->RichEdit1.width(), 615);
    tick(1);
    EXPECT_EQ(form->RichEdit1.width(), 790);
}

TEST_F(Layout, IsKeptWhileTheButtonsAreHidden)
{
    open();
    platform::test::click(form->Button1);
    form->setHeight(300);
    tick(1);
    // 300 - 85: hidden buttons are moved too, and moving them must not show them again.
    EXPECT_EQ(form->Button1.top(), 215);
    EXPECT_FALSE(form->Button1.isVisible());
}

TEST_F(Layout, RowOfFiguresAndButtonsStaysInsideTheClientAreaAtTheMinimum)
{
    open();
    form->setWidth(605);
    form->setHeight(110);
    tick(1);
    // The list's type is spelled out because pointers to labels and to buttons have no common type
    // that a plain braced list could deduce.
    for (const platform::Control* control : std::initializer_list<const platform::Control*>{
             &form->Label1, &form->Label2, &form->Label3, &form->Button1, &form->Button2})
        EXPECT_TRUE(platform::test::isInsideClientArea(*control));
}

} // namespace
