// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's definition: its own properties, its components with
// their positions, captions and settings, the menu, the timer, the save
// dialog, and which handler each event calls. Positions are pixels in the
// client area; the layout is kept up on every tick afterwards.
#include "Tastorun.h"

using platform::MainMenu;
using platform::ShortCut;

void TForm1::loadDefinition()
{
    // "MS Sans Serif" is not on Linux: the system's sans-serif at 13 pixels.
    define({.left = 230, .top = 155, .width = 625, .height = 446,
            .caption = "Tastorun", .fontPixelHeight = 13,
            .iconResource = "org.tastorun.Tastorun"});
    onActivate = [this] { FormActivate(); };

    //              Left  Top  Width Height  Caption               Named by
    Label10.define({   0, 352, 153, 17}, "Количество знаков");
    Label20.define({ 160, 352, 105, 17}, "Время (сек)");
    Label1.define( {   0, 376, 153, 17}, "0",                    &Label10);
    Label2.define( { 160, 376, 105, 17}, "0",                    &Label20);
    Label40.define({ 272, 352, 145, 17}, "Результат (зн/мин)");
    Label3.define( { 272, 376, 145, 17}, "0",                    &Label40);

    RichEdit1.define({.bounds = {0, 0, 617, 345}, .readOnly = true,
                      .hint = "Сначала нажмите Старт!",
                      .accessibleName = "Текст для набора"});
    RichEdit1.onKeyPress = [this] { RichEdit1KeyPress(); };

    Button1.define({.bounds = {424, 360, 75, 25}, .caption = "Старт", .tabStop = false});
    Button1.onClick = [this] { Button1Click(); };
    Button2.define({.bounds = {520, 360, 75, 25}, .caption = "Финиш"});
    Button2.onClick = [this] { Button2Click(); };

    // TabOrder 0, 1, 2.
    setTabOrder({&Button1, &RichEdit1, &Button2});

    Timer1.define(100, true);
    Timer1.onTimer = [this] { Timer1Timer(); };

    MainMenu1.define({
        {&File1, "Файл", {}, {
            {&New1,    "Новый ...",         ShortCut::ctrl('N')},
            {&SaveAs1, "Сохранить как ...", ShortCut::ctrl('S')},
            {&Exit1,   "Выход",             ShortCut::ctrl('X')},
        }},
        {&Options, "Настройка"},
        {&About1,  "О программе"},
    });
    New1.onClick = [this] { New1Click(); };
    SaveAs1.onClick = [this] { SaveAs1Click(); };
    Exit1.onClick = [this] { Exit1Click(); };
    Options.onClick = [this] { OptionsClick(); };
    About1.onClick = [this] { About1Click(); };

    SaveDialog1.define({.defaultExt = "txt",
                        .fileName = "text1.txt",
                        .filter = "Текстовые файлы|*.txt|Все файлы|*.*",
                        .initialDir = "c:",
                        .overwritePrompt = true,
                        .title = "Save As ..."});
}
