// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>

namespace platform {

// Empties the desktop's clipboard. Each platform has its own; tests put in
// one that fails on demand.
class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    // Throws Error("Cannot open clipboard") when the clipboard can't be had.
    virtual void clear() = 0;

    // A backend that empties another program's copy as soon as it is made
    // allows itself one such clearing per period and leaves later copies to
    // the next tick. The period is that of the timer whose ticks clear the
    // clipboard, given before each of its clearings; until then at most one
    // copy is emptied at once.
    virtual void setPacePeriod(std::chrono::steady_clock::duration /*period*/) {}

    // The backend for the platform the application runs on.
    static std::unique_ptr<ClipboardBackend> createSystem();
};

} // namespace platform
