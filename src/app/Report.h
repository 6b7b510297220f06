// SPDX-License-Identifier: GPL-3.0-or-later
// The result report a save writes.
#pragma once

#include "platform/StringList.h"

class TForm1;

// Six lines, as the file holds them: the name and ":", a line of 25 "=",
// the editor's text with its own line breaks, 25 "=" again, and the figures
// exactly as the window shows them now.
platform::StringList resultReport(const TForm1& form);
