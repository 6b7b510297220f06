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

class TForm1 : public platform::Form {
public:
    TForm1();

    platform::Label Label10{*this};
    platform::Label Label20{*this};
    platform::Label Label1{*this};
    platform::Label Label2{*this};
    platform::Label Label40{*this};
    platform::Label Label3{*this};
    platform::RichEdit RichEdit1{*this};
    platform::Button Button1{*this};
    platform::Button Button2{*this};
    platform::Timer Timer1{*this};
    platform::MainMenu MainMenu1{*this};
    platform::MenuItem File1{*this};
    platform::MenuItem New1{*this};
    platform::MenuItem SaveAs1{*this};
    platform::MenuItem Exit1{*this};
    platform::MenuItem Options{*this};
    platform::MenuItem About1{*this};
    platform::SaveDialog SaveDialog1;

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
