// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tastorun.h"

#include "Report.h"

#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Decimal.h"
#include "platform/InputPrompt.h"
#include "platform/MessageDialog.h"

using platform::DialogButton;
using platform::DialogResult;
using platform::IntToStr;
using platform::MessageDialog;
using platform::MessageKind;

std::int32_t Running = 0;
std::int32_t TickCount = 0;
std::int32_t ElapsedSeconds = 0;
std::string UserName;

namespace {

constexpr int minimumWidth = 605;
constexpr int minimumHeight = 110;

} // namespace

std::int64_t charactersPerMinute(std::int64_t characters, std::int32_t seconds)
{
    return characters * 60 / seconds;
}

TForm1::TForm1()
{
    loadDefinition();
}

// The first time the window becomes active: who is typing.
void TForm1::FormActivate()
{
    UserName = platform::InputPrompt::exec("Name", "Введите Ваше имя:", "Иван Петров");
    SaveDialog1.setFileName(UserName + ".txt");
    Button1.setFocus();
}

// Start.
void TForm1::Button1Click()
{
    Running = 1;
    TickCount = 1;
    Button1.hide();
    RichEdit1.setReadOnly(false);
    RichEdit1.setFocus();
}

// Finish.
void TForm1::Button2Click()
{
    if (!RichEdit1.isReadOnly())
        Button2.hide();
    Running = 0;
    RichEdit1.setReadOnly(true);
}

// Every 100 ms: the clock, the clipboard, the layout.
void TForm1::Timer1Timer()
{
    platform::Inc(TickCount);
    if (Running == 1 && TickCount == 10) {
        platform::Inc(ElapsedSeconds);
        TickCount = 0;
    }
    Label2.setCaption(IntToStr(ElapsedSeconds));
    platform::Clipboard::clear();
    keepGeometry();
}

// Before the editor applies a character key; so the count shown is the
// length before this key.
void TForm1::RichEdit1KeyPress()
{
    const std::int64_t n = RichEdit1.textLength();
    Label1.setCaption(IntToStr(n));
    if (ElapsedSeconds != 0)
        Label3.setCaption(IntToStr(charactersPerMinute(n, ElapsedSeconds)));
}

// The window can't shrink below its minimum; the editor fills it and the row
// of figures and buttons sits below the editor.
void TForm1::keepGeometry()
{
    if (width() <= minimumWidth)
        setWidth(minimumWidth);
    if (height() <= minimumHeight)
        setHeight(minimumHeight);
    RichEdit1.setWidth(width() - 10);
    RichEdit1.setHeight(height() - 100);
    Label10.setTop(RichEdit1.height() + 7);
    Label20.setTop(RichEdit1.height() + 7);
    Label40.setTop(RichEdit1.height() + 7);
    Label1.setTop(Label10.top() + 24);
    Label2.setTop(Label20.top() + 24);
    Label3.setTop(Label40.top() + 24);
    Button1.setTop(Label10.top() + 8);
    Button2.setTop(Label10.top() + 8);
}

// Stops the test, asks for a file and writes the result report; false when
// the user cancelled the dialog. A failed write throws.
bool TForm1::saveReport()
{
    Running = 0;
    RichEdit1.setReadOnly(true);
    SaveDialog1.setTitle("Save ...");
    if (!SaveDialog1.execute())
        return false;
    resultReport(*this).saveToFile(SaveDialog1.fileName());
    return true;
}

// New and Exit offer to keep the text first; false when the user wanted it
// kept and then cancelled the save, so the command must not go on.
bool TForm1::askToSave()
{
    if (MessageDialog::exec("Хотите сохранить этот текст?", MessageKind::Confirmation,
                            {DialogButton::Yes, DialogButton::No})
        != DialogResult::Yes)
        return true;
    return saveReport();
}

void TForm1::SaveAs1Click()
{
    saveReport();
}

void TForm1::New1Click()
{
    if (MessageDialog::exec("Вы действительно хотите создать новый файл?",
                            MessageKind::Confirmation, {DialogButton::Yes, DialogButton::No})
        != DialogResult::Yes)
        return;
    if (!askToSave())
        return;
    Running = 0;
    ElapsedSeconds = 0;
    RichEdit1.clear();
    RichEdit1.setReadOnly(true);
    Button1.show();
    Button2.show();
    Label1.setCaption("0");
    Label2.setCaption("0");
    Label3.setCaption("0");
    Button1.setFocus();
}

void TForm1::Exit1Click()
{
    if (MessageDialog::exec("Вы действительно хотите выйти?", MessageKind::Confirmation,
                            {DialogButton::OK, DialogButton::Cancel})
        != DialogResult::OK)
        return;
    if (!askToSave())
        return;
    platform::Application::instance().terminate();
}

// The folder the save dialog starts in, for this run.
void TForm1::OptionsClick()
{
    SaveDialog1.setInitialDir(platform::InputPrompt::exec(
        "Настройка", "Введите каталог, в котором сохранится текст", "c:"));
}

void TForm1::About1Click()
{
    MessageDialog::exec("Эту программу  сделал\r"
                        "Команда Tastorun aka tastorun-team\r"
                        "   [Tastorun developers] ",
                        MessageKind::Warning, {DialogButton::OK});
}
