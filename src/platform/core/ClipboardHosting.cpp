// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardHosting.h"
#include "platform/Clipboard.h"

#include "TimerMode.h"

#include <cassert>

namespace platform {

namespace {

std::unique_ptr<ClipboardBackend>& installedBackend()
{
    static std::unique_ptr<ClipboardBackend> backend;
    return backend;
}

} // namespace

ClipboardBackend& clipboardBackend()
{
    assert(installedBackend() != nullptr && "the application puts in a clipboard backend at start");
    return *installedBackend();
}

void setClipboardBackend(std::unique_ptr<ClipboardBackend> backend)
{
    installedBackend() = std::move(backend);
}

void Clipboard::clear()
{
    ClipboardBackend& backend = clipboardBackend();
    // Cleared from a tick, the clearing keeps the pace of that tick's timer.
    if (const auto period = runningTickPeriod(); period > TimerClock::duration::zero())
        backend.setPacePeriod(period);
    backend.clear();
}

} // namespace platform
