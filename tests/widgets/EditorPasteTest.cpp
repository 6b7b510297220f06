// SPDX-License-Identifier: GPL-3.0-or-later
// The editor pastes only what it copied itself: its own copy goes back in,
// and text another program put on the clipboard does not, also once the
// editor's own copy had been there. The clipboard stays as the other
// program left it (the fixture's clipboard is never emptied), so the
// editor's own refusal is what the case sees.
#include "FormFixture.h"
#include "RowName.h"

namespace {

using platform::test::Ctrl;
using platform::test::Shift;

enum class Source {
    OwnCopy,         // the editor's Ctrl+C of its whole text
    ForeignText,     // the same text, copied by another program
    ForeignAfterOwn, // the same, once the editor's own copy was there
};

enum class Delivery { CtrlV, ShiftInsert };

struct PasteCase {
    const char* name;
    Source source;
    Delivery delivery;
    bool inserted; // whether the text ends up twice
};

void PrintTo(const PasteCase& row, std::ostream* out) { *out << row.name; }

// The same text as the editor's, so that only where it came from tells it
// apart from the editor's own copy.
const std::string typed = "своё";

class EditorPaste : public FormFixture, public ::testing::WithParamInterface<PasteCase> {
protected:
    // The whole text selected with the keys every editor knows, then Ctrl+C.
    void copyAll()
    {
        key(Key::Home, Ctrl);
        key(Key::End, Ctrl | Shift);
        key(U'c', Ctrl);
    }
};

TEST_P(EditorPaste, GoesInOnlyIfTheEditorCopiedIt)
{
    const PasteCase& row = GetParam();
    open();
    platform::test::click(form->Button1);
    type(typed);
    ASSERT_EQ(form->RichEdit1.text(), typed);

    switch (row.source) {
    case Source::OwnCopy: copyAll(); break;
    case Source::ForeignText: platform::test::copyAsAnotherProgram(typed); break;
    case Source::ForeignAfterOwn:
        copyAll();
        platform::test::copyAsAnotherProgram(typed);
        break;
    }
    key(Key::End, Ctrl);
    switch (row.delivery) {
    case Delivery::CtrlV: key(U'v', Ctrl); break;
    case Delivery::ShiftInsert: key(Key::Insert, Shift); break;
    }

    EXPECT_EQ(form->RichEdit1.text(), row.inserted ? typed + typed : typed);
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, EditorPaste,
    ::testing::Values(PasteCase{"OwnCopyCtrlV", Source::OwnCopy, Delivery::CtrlV, true},
                      PasteCase{"OwnCopyShiftInsert", Source::OwnCopy, Delivery::ShiftInsert, true},
                      PasteCase{"ForeignCtrlV", Source::ForeignText, Delivery::CtrlV, false},
                      PasteCase{"ForeignShiftInsert", Source::ForeignText, Delivery::ShiftInsert, false},
                      PasteCase{"ForeignAfterOwnCtrlV", Source::ForeignAfterOwn, Delivery::CtrlV, false},
                      PasteCase{"ForeignAfterOwnShiftInsert", Source::ForeignAfterOwn, Delivery::ShiftInsert,
                                false}),
    RowName());

} // namespace
