#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A short run of a Windows program under Wine (the 64-bit one, and the
program the installer installed): it starts, asks the name, counts a few
keys and leaves through the menu with status 0.

Usage: test_smoke.py --session wine TASTORUN_EXE SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness and tests/harness/wine.py).
"""

from harness import check_equal, main, wait_until
from windows_program import Figures, start_typing

TEXT = "ab где"


def starts_counts_and_leaves(context):
    program, hwnd = start_typing(context, TEXT)
    figures = Figures(hwnd)
    # One key behind the text.
    wait_until("the count", lambda: figures.read()["count"] == len(TEXT) - 1, timeout=5)
    program.exit_via_menu()
    check_equal(program.running(), False, "the program running after Exit")


if __name__ == "__main__":
    main([("starts, asks the name, counts a few keys and leaves", starts_counts_and_leaves)])
