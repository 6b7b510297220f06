// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipboardBackend.h"

#include <memory>

namespace platform {

// The backend that Clipboard::clear() empties the clipboard with: the
// system's, put in when the application starts, or a test's.
ClipboardBackend& clipboardBackend();
void setClipboardBackend(std::unique_ptr<ClipboardBackend> backend);

} // namespace platform
