// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// An error raised by the platform. Handlers let it pass; the dispatcher
// that called the handler catches it and shows it in the error box.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error box's text: the message with a period appended, unless it is
// empty or already ends in "." or in a character whose code is below it
// (a space, "!", ")", ...).
std::string errorBoxText(const std::string& message);

} // namespace platform
