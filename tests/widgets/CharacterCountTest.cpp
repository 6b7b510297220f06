// SPDX-License-Identifier: GPL-3.0-or-later
// The count kept up to date as the text changes must equal a full count of
// the text after any edit the editor allows. Qt only: the Qt editor keeps
// its count from the document's own change reports, piece by piece; the
// Win32 editor counts the control's whole text anew once it has changed,
// which the shared key cases check.
#include "Keyboard.h"
#include "CharacterCount.h"
#include "EditorWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <random>

namespace {

using platform::qt::CharacterCount;

class KeptCount : public ::testing::Test {
protected:
    std::int64_t kept() const { return editor.characterCount().count(); }
    std::int64_t full() const { return CharacterCount::countOf(editor.toPlainText()); }

    // The text is sent along with the key code, so the editor sees the same control character a
    // real key brings.
    void press(Qt::Key key, const char* text)
    {
        QTest::sendKeyEvent(QTest::Press, &editor, key, QString::fromLatin1(text), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, &editor, key, QString::fromLatin1(text), Qt::NoModifier);
    }

    platform::qt::EditorWidget editor{nullptr};
};

TEST_F(KeptCount, CountsBreaksTwiceAndAstralCharactersOnce)
{
    // a 1, line feed 2, б 1, 😀 1, U+2028 2: together 7.
    EXPECT_EQ(CharacterCount::countOf(QString::fromUtf8("a\nб😀\u2028")), 7);
    editor.setPlainText(QString::fromUtf8("ab\nв😀\u2028c"));
    // Three Latin letters and one Cyrillic make 4, the two breaks 4, 😀 1: together 9. The full
    // count alone could agree with a kept count that is wrong in the same way, hence the fixed
    // number.
    EXPECT_EQ(kept(), 9);
    EXPECT_EQ(kept(), full());
}

TEST_F(KeptCount, FollowsUndoAndRedoOfRemovedAstralText)
{
    editor.setPlainText(QString::fromUtf8("x😀\n😀y"));
    QTextCursor cursor(editor.document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // Removed text must be taken off by the same rule it was added by: 6 here, though its UTF-16
    // length is 7.
    EXPECT_EQ(kept(), 0);
    editor.undo();
    EXPECT_EQ(kept(), full());
    editor.redo();
    EXPECT_EQ(kept(), 0);
}

// Random edits of every kind the editor allows, with text rich in what the
// UTF-16 length miscounts.
TEST_F(KeptCount, EqualsAFullCountAfterRandomEdits)
{
    const QString pieces[] = {QStringLiteral("a"), QStringLiteral("Жж "), QString::fromUtf8("😀"),
                              QString::fromUtf8("\u2028"), QStringLiteral("\n"), QStringLiteral("end\n\n"),
                              QString::fromUtf8("𝄞x😀")};
    // Fixed seeds make the same choices on every run, so a failure can be repeated from its seed
    // and step.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        editor.clear();
        editor.show();
        for (int step = 0; step < 150; ++step) {
            // The document counts its closing paragraph separator too; without it, this is the
            // last position a cursor may take, 0 in an empty document.
            const int length = editor.document()->characterCount() - 1;
            QTextCursor cursor(editor.document());
            cursor.setPosition(static_cast<int>(random() % static_cast<unsigned>(length + 1)));
            switch (random() % 9) {
            case 0:
            case 1:
                cursor.insertText(pieces[random() % std::size(pieces)]);
                break;
            case 2: { // replace a selection
                // Zero steps select nothing, and the case becomes a plain insertion.
                cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor,
                                    static_cast<int>(random() % 6));
                cursor.insertText(pieces[random() % std::size(pieces)]);
                break;
            }
            case 3:
                editor.setTextCursor(cursor);
                press(Qt::Key_Backspace, "\b");
                break;
            case 4:
                editor.setTextCursor(cursor);
                press(Qt::Key_Delete, "\x7f");
                break;
            case 5:
                editor.undo();
                break;
            case 6:
                editor.redo();
                break;
            case 7: { // copy and paste within the editor
                cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor,
                                    static_cast<int>(random() % 8));
                editor.setTextCursor(cursor);
                // With 0 steps nothing is selected, so the clipboard keeps an earlier copy and the
                // paste repeats that.
                editor.copy();
                // Also drops the selection, so that the paste adds text instead of replacing what
                // was copied.
                editor.moveCursor(random() % 2 ? QTextCursor::End : QTextCursor::Start);
                editor.paste();
                break;
            }
            case 8:
                editor.setTextCursor(cursor);
                typeText(&editor, QStringLiteral("qж😀"));
                press(Qt::Key_Return, "\r");
                break;
            }
            ASSERT_EQ(kept(), full()) << "after step " << step << " of seed " << seed;
        }
    }
}

} // namespace
