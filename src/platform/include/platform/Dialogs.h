// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

enum class MessageKind { Confirmation, Warning, Error };

enum class DialogButton { Yes, No, OK, Cancel };

// What a message dialog returns; the numbers are the ones stored files and
// callers have always compared against.
enum class DialogResult { OK = 1, Cancel = 2, Yes = 6, No = 7 };

} // namespace platform
