// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

class Clipboard {
public:
    // Empties the clipboard for every program on the desktop, through the
    // backend the application put in.
    static void clear();
};

} // namespace platform
