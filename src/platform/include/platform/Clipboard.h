// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace platform {

// Empties the desktop's clipboard. Each platform has its own; tests put in
// one that fails on demand.
class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    // Throws Error("Cannot open clipboard") when the clipboard can't be had.
    virtual void clear() = 0;

    // The backend for the platform the application runs on.
    static std::unique_ptr<ClipboardBackend> createSystem();
};

class Clipboard {
public:
    // Empties the clipboard for every program on the desktop.
    static void clear();
};

} // namespace platform
