// SPDX-License-Identifier: GPL-3.0-or-later
#include "Report.h"

#include "Tastorun.h"

#include <string>

platform::StringList resultReport(const TForm1& form)
{
    const std::string separatorLine(25, '=');
    platform::StringList report;
    report.add(UserName + ":");
    report.add(separatorLine);
    // The text can be megabytes: it goes from the editor to the code page
    // and into the file a part at a time as the report is written, without
    // a detour through UTF-8 or a second copy of it whole.
    form.RichEdit1.addTextTo(report);
    report.add(separatorLine);
    report.add("Вы написали " + form.Label1.caption() + " байт за " + form.Label2.caption() + " сек.");
    report.add("Ваш результат: " + form.Label3.caption() + " (зн/мин)");
    return report;
}
