// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests and the benchmarks change about the layer, beyond what the
// program itself can: the dialog host, the clipboard backend, the write
// faults, the timers moved by hand, and how often the program asked to end.
#pragma once

#include "WriteFaultsOfSaves.h"
#include "ClipboardHosting.h"
#include "DialogHosting.h"
#include "TimerMode.h"

namespace platform {

class Application;

// How often terminate() was called; tests watch it change. Kept by the
// back end's application.
int terminateRequests(const Application& application);

} // namespace platform
