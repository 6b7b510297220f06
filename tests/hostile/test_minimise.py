#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The main window minimised in the middle of a test and brought back: the
start-up name prompt must not come again (it belongs to the first
activation only), the clock must go on counting while the window is away,
and typing goes on where it stopped.

The window stays minimised for MINIMISED_SECONDS; the report's seconds must
cover most of that time. A clock that stopped while minimised would show
only the second or so the window was up.

Usage: test_minimise.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness).
"""

import os
import time
from dataclasses import dataclass

from harness import (activate, active_window, check, map_window, minimise, type_text, wait_until,
                     window_mapped)
from hostile import main

MINIMISED_SECONDS = 5.0
# Share of the minimised time the clock must show at least: timers on a
# loaded machine run late, not early.
CLOCK_SHARE = 0.6
NAME = "Свёрнутый"


@dataclass
class Case:
    label: str
    restore: object  # function(window)


CASES = [
    Case("restored by activation", activate),
    Case("restored by mapping", map_window),
]


def minimise_and_restore(case):
    def run(context):
        program = context.start()
        window = program.answer_name(NAME)
        program.start_test("до")
        started = time.monotonic()

        minimise(window)
        wait_until("the main window to be minimised", lambda: not window_mapped(window))
        # The whole time away, the program lives and asks nothing.
        program.check_no_new_dialog([], period=MINIMISED_SECONDS, what="while minimised")

        case.restore(window)
        wait_until("the main window to be back", lambda: window_mapped(window))
        program.check_no_new_dialog([], what="once the main window was back")
        if active_window() != window:
            activate(window)
        program.wait_active(window)
        type_text(" после")
        report = program.save_to(os.path.join(context.out, "report.txt"))
        elapsed = time.monotonic() - started

        report.check_name(NAME)
        report.check_text("до после")
        print(f"  the clock shows {report.seconds} s of {elapsed:.1f} s")
        check(report.seconds >= int(MINIMISED_SECONDS * CLOCK_SHARE),
              f"the clock shows {report.seconds} s although the window was minimised for "
              f"{MINIMISED_SECONDS:g} s of the test")
        check(report.seconds <= elapsed + 1,
              f"the clock shows {report.seconds} s of a test that lasted {elapsed:.1f} s")
    return run


if __name__ == "__main__":
    main([(f"minimised, {case.label}", minimise_and_restore(case)) for case in CASES])
