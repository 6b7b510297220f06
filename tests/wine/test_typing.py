#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A typing test in the Windows program under Wine: keys typed on the X
server reach the editor one character each, Latin and Cyrillic; the count
shown lags one key behind the text; the clock counts the seconds; the rate
is the count per minute at the last key; Finish stops the clock and locks
the editor; the saved report holds exactly what the window showed.

Usage: test_typing.py --session wine TASTORUN_EXE SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness and tests/harness/wine.py).
"""

import time

from harness import check, check_equal, expected_bytes, key, main, shown_count, type_text, \
    wait_until
from windows_program import Figures, editor_text, start_named, wait_editor_text

NAME = "Анна Иванова"
# Typed line by line, with Return between the lines.
TEXTS = [
    ("Latin", ["Hello, world! 123"]),
    ("Cyrillic", ["Съешь же ещё этих мягких булок"]),
    ("two lines, both scripts", ["Привет, мир!", "and hello"]),
]
# The last key comes this long after Start, so that the clock has passed
# a second or two and the rate has been worked out from them.
LAST_KEY_AFTER = 2.5


def type_lines(text):
    """Types text, each line break as Return."""
    for index, line in enumerate(text.split("\n")):
        if index:
            key("Return")
        if line:
            type_text(line)


def typing(lines, stop):
    def case(context):
        program, hwnd = start_named(context, NAME)
        figures = Figures(hwnd)
        check_equal(figures.read(), {"count": 0, "seconds": 0, "rate": 0}, "figures at first")

        # The editor is read-only until Start: a letter goes nowhere.
        type_text("q")
        started = time.monotonic()
        key("space")
        text = "\n".join(lines)
        type_lines(text[:-1])
        wait_until("the clock to pass its first seconds",
                   lambda: time.monotonic() - started >= LAST_KEY_AFTER, timeout=30)
        type_lines(text[-1])
        wait_editor_text(hwnd, text)

        shown = wait_until("the count of the last key",
                           lambda: (lambda f: f if f["count"] == shown_count(lines) else None)(
                               figures.read()), timeout=5)
        rates = {shown["count"] * 60 // s for s in range(1, shown["seconds"] + 1)}
        check(shown["rate"] in rates, f"rate {shown['rate']} is not the count {shown['count']} "
                                      f"per minute at any of 1..{shown['seconds']} s")
        # The clock goes on by itself.
        wait_until("the clock to count on", lambda: figures.read()["seconds"] > shown["seconds"],
                   timeout=3)

        if stop == "Finish":
            key("Tab", "space")
            stopped = figures.read()
            time.sleep(1.5)
            check_equal(figures.read()["seconds"], stopped["seconds"], "seconds after Finish")
            type_text("z")
            time.sleep(0.3)
            check_equal(editor_text(hwnd), text, "the editor's text after Finish")

        path = context.path("result.txt")
        program.save_as(path)
        program.back_to_main()
        final = figures.read()
        time.sleep(1.2)
        check_equal(figures.read(), final, "figures after saving: the clock stopped")
        with open(path, "rb") as file:
            check_equal(file.read(), expected_bytes(NAME, lines, final["count"],
                                                    final["seconds"], final["rate"]),
                        "report bytes")
    return case


CASES = [(f"{name}, stopped by saving", typing(lines, "save")) for name, lines in TEXTS] + [
    ("Latin, stopped with Finish, then saved", typing(TEXTS[0][1], "Finish")),
]

if __name__ == "__main__":
    main(CASES)
