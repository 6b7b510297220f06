// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the typing test, its readouts and the menu commands.
#pragma once

#include "platform/Button.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/MainMenu.h"
#include "platform/RichEdit.h"
#include "platform/SaveDialog.h"
#include "platform/Timer.h"

#include <cstdint>
#include <string>

// The test state, for the whole run.
extern std::int32_t Running;        // 1 while the clock runs, else 0
extern std::int32_t TickCount;      // ticks since the last whole second
extern std::int32_t ElapsedSeconds; // whole seconds of the current test
extern std::string UserName;        // heads every report

// The main window. Its components keep the names the program is written
// with; what each one is on the screen:
class TForm1 : public platform::Form {
public:
    TForm1();

    platform::Label Label10{*this};      // caption "Количество знаков" over the count
    platform::Label Label20{*this};      // caption "Время (сек)" over the seconds
    platform::Label Label1{*this};       // the count: characters typed, one key behind
    platform::Label Label2{*this};       // the seconds of the current test
    platform::Label Label40{*this};      // caption "Результат (зн/мин)" over the rate
    platform::Label Label3{*this};       // the rate in characters per minute
    platform::RichEdit RichEdit1{*this}; // the editor the text is typed into
    platform::Button Button1{*this};     // "Старт": starts a test
    platform::Button Button2{*this};     // "Финиш": ends it
    platform::Timer Timer1{*this};       // the 100 ms clock: seconds, clipboard, layout
    platform::MainMenu MainMenu1{*this}; // the menu bar
    platform::MenuItem File1{*this};     // "Файл", holding the next three
    platform::MenuItem New1{*this};      // "Новый ..." (Ctrl+N): start over
    platform::MenuItem SaveAs1{*this};   // "Сохранить как ..." (Ctrl+S): save the report
    platform::MenuItem Exit1{*this};     // "Выход" (Ctrl+X): leave
    platform::MenuItem Options{*this};   // "Настройка": the folder the save dialog opens in
    platform::MenuItem About1{*this};    // "О программе"
    platform::SaveDialog SaveDialog1;    // the save dialog and its settings

    void FormActivate();
    void Button1Click();
    void Button2Click();
    void Timer1Timer();
    void RichEdit1KeyPress();
    void SaveAs1Click();
    void New1Click();
    void Exit1Click();
    void OptionsClick();
    void About1Click();

private:
    void loadDefinition();
    void keepGeometry();
    bool saveReport();
    bool askToSave();
};

// Characters per minute, truncated toward zero; 64-bit so that no text is
// long enough to overflow it.
std::int64_t charactersPerMinute(std::int64_t characters, std::int32_t seconds);
