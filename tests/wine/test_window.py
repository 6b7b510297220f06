#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The main window of the Windows program under Wine when it is resized
through the window manager: never smaller than 605 x 110 (its outer size,
as Windows measures it), the editor following its size, 10 narrower and
100 lower, and the captions, the figures and Финиш drawn where they move.

Usage: test_window.py --session wine TASTORUN_EXE SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness and tests/harness/wine.py).
"""

from harness import Failure, check, check_equal, main, wait_steady, wait_until
from harness.wine import probe
from windows_program import LABEL_CLASS, editor, start_named, start_typing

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


# Each row of the bottom may show nothing but a blank box for this long
# after the window has its new size.
REDRAWN_WITHIN = 2


def redrawn_after_enlarging(context):
    program, hwnd = start_typing(context, "Проверка")
    context.session.xdotool("windowsize", str(program.main_window), "800", "600")
    wait_steady("the editor's size", lambda: outer_size(editor(hwnd)))
    shown = [c for c in probe().controls(hwnd)
             if c.visible and c.window_class in (LABEL_CLASS, "Button") and c.text]
    check(len(shown) == 7, f"the captions, the figures and Финиш: {shown}")
    blank = []

    def all_drawn():
        blank[:] = [c.text for c in shown if probe().ink(c.hwnd) == 0]
        return not blank
    try:
        wait_until("every caption, figure and button drawn", all_drawn, timeout=REDRAWN_WITHIN)
    except Failure:
        raise Failure(f"blank after the window was enlarged: {blank}") from None


if __name__ == "__main__":
    main([(name, resized(size)) for name, size in SIZES]
         + [("enlarged: the bottom row drawn where it moved", redrawn_after_enlarging)])
