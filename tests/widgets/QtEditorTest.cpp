// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's cases that only the Qt back end runs. Input-method text
// comes to the Win32 editor from the system's input context (ImmGetContext),
// which no test program can fill in; the screen reader's names are read
// here off Qt's accessibility interface, and on Win32 off MSAA
// (AccessibleObjectsTest).
#include "FormFixture.h"

#include "QtHandles.h"
#include "Windows1251.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QWidget>

namespace {

class QtEditor : public FormFixture {
protected:
    QWidget* editor() const { return platform::widgetOf(form->RichEdit1); }
};

TEST_F(QtEditor, InputMethodTextIntoALockedEditorIsAnnouncedButNotTaken)
{
    open();
    form->Label1.setCaption("untouched");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("xy"));
    QApplication::sendEvent(editor(), &commit);
    EXPECT_EQ(form->Label1.caption(), "0");
    EXPECT_EQ(form->RichEdit1.text(), "");
}

TEST_F(QtEditor, CommittedInputMethodTextIsReportedOncePerCharacter)
{
    open();
    platform::test::click(form->Button1);
    type("ab");
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("жё😀"));
    QApplication::sendEvent(editor(), &commit);
    // Reported before each of the three characters: the last report saw
    // "abжё", four characters.
    EXPECT_EQ(form->Label1.caption(), "4");
    EXPECT_EQ(form->RichEdit1.text(), "abжё😀");
    EXPECT_EQ(form->RichEdit1.textLength(), 5);
}

TEST_F(QtEditor, PreeditTextIsNotReported)
{
    open();
    platform::test::click(form->Button1);
    form->Label1.setCaption("untouched");
    QInputMethodEvent preedit(QStringLiteral("k"), {});
    QApplication::sendEvent(editor(), &preedit);
    EXPECT_EQ(form->Label1.caption(), "untouched");
}

TEST_F(QtEditor, AScreenReaderHearsEachFigureWithItsCaption)
{
    open();
    platform::test::click(form->Button1);
    tick(9);
    type("ab");
    EXPECT_EQ(platform::widgetOf(form->Label1)->accessibleName(), "Количество знаков: 1");
    EXPECT_EQ(platform::widgetOf(form->Label2)->accessibleName(), "Время (сек): 1");
    EXPECT_EQ(platform::widgetOf(form->Label3)->accessibleName(), "Результат (зн/мин): 60");
    EXPECT_EQ(platform::widgetOf(form->RichEdit1)->accessibleName(), "Текст для набора");
    EXPECT_EQ(platform::widgetOf(form->Button2)->accessibleName(), "Финиш");
}


// The editor's text goes straight from the editor to the code page; it
// must come out as the editor's text converted would, lone surrogates
// included (which UTF-8 can't carry, so only Qt's own text can hold them).
TEST_F(QtEditor, TheTextInWindows1251IsItsTextConvertedLoneSurrogatesToo)
{
    open();
    auto* plain = static_cast<QPlainTextEdit*>(editor());
    for (const QString& text :
         {QString(), QStringLiteral("a"), QStringLiteral("\n\n"), QString::fromUtf8("Жук\u2028жук\u00a0\u2029ë"),
          QString::fromUtf8("?😀x中") + QChar(0xD800) + QStringLiteral("y") + QChar(0xDC00)}) {
        plain->setPlainText(text);
        EXPECT_EQ(platform::test::textInWindows1251(form->RichEdit1), platform::toWindows1251(form->RichEdit1.text()))
            << text.toStdString();
    }
}

} // namespace
