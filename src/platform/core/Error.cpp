// SPDX-License-Identifier: GPL-3.0-or-later
#include "Error.h"

namespace platform {

std::string errorBoxText(const std::string& message)
{
    // Unsigned, so that a last UTF-8 byte above 127 still gets its full stop.
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.')
        return message;
    return message + '.';
}

} // namespace platform
