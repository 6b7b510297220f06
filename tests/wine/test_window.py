#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The main window of the Windows program under Wine when it is resized
through the window manager: never smaller than 605 x 110 (its outer size,
as Windows measures it), and the editor following its size, 10 narrower
and 100 lower.

Usage: test_window.py --session wine TASTORUN_EXE SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness and tests/harness/wine.py).
"""

from harness import check, check_equal, main, wait_steady
from harness.wine import probe
from windows_program import editor, start_named

MINIMUM = (605, 110)
# The X window's size asked of the window manager.
SIZES = [
    ("smaller than the minimum both ways", (300, 60)),
    ("too narrow only", (200, 500)),
    ("too low only", (900, 40)),
    ("larger", (800, 500)),
]


def outer_size(hwnd):
    left, top, right, bottom, _, _ = probe().rect(hwnd)
    return right - left, bottom - top


def resized(size):
    def case(context):
        program, hwnd = start_named(context)
        width, height = size
        context.session.xdotool("windowsize", str(program.main_window), str(width), str(height))
        # The program enforces its minimum on its next tick.
        outer = wait_steady("the window's size", lambda: outer_size(hwnd))
        check(outer[0] >= MINIMUM[0] and outer[1] >= MINIMUM[1],
              f"the window is {outer}, smaller than {MINIMUM}")
        if width < MINIMUM[0]:
            check_equal(outer[0], MINIMUM[0], "the width, set to the minimum")
        if height < MINIMUM[1]:
            check_equal(outer[1], MINIMUM[1], "the height, set to the minimum")
        check_equal(outer_size(editor(hwnd)), (outer[0] - 10, outer[1] - 100),
                    f"the editor's size in a window of {outer}")
    return case


if __name__ == "__main__":
    main([(name, resized(size)) for name, size in SIZES])
