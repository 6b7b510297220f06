#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A typing test in the Windows program under Wine: keys typed on the X
server reach the editor one character each, Latin and Cyrillic; the count
shown lags one key behind the text; the clock counts the seconds; the rate
is the count per minute at the last key; Finish stops the clock and locks
the editor; the saved report holds exactly what the window showed. The
clock keeps real time while the editor takes in a burst of keys typed with
no delay.

Usage: test_typing.py --session wine TASTORUN_EXE SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness and tests/harness/wine.py).
"""

import threading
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


# Keys typed with no delay at all: Wine takes them in for seconds, and
# the clock must keep real time all along.
BURST = "abcdefghij" * 300
# How far the seconds shown may be behind the real time since Start; and
# the slack either way for a reading (the clock's first second comes 0.9 s
# after Start, and a look through the probe takes a moment).
CLOCK_TOLERANCE = 1.0
READING_SLACK = 0.2


def burst(context):
    program, hwnd = start_named(context, NAME)
    figures = Figures(hwnd)
    started = time.monotonic()
    key("space")
    typist = threading.Thread(target=type_text, args=(BURST,), kwargs={"delay_ms": 0})
    typist.start()
    readings = []
    try:
        # Until the editor has taken in the last key (its count then shows
        # the length before it).
        while True:
            shown = figures.read()
            readings.append((time.monotonic() - started, shown["seconds"]))
            if shown["count"] == len(BURST) - 1:
                break
            check(time.monotonic() - started < 60, f"the burst still not taken in: {shown}")
            time.sleep(0.2)
    finally:
        typist.join()
    drifted = [(round(real, 2), seconds) for real, seconds in readings
               if not -READING_SLACK <= real - seconds <= CLOCK_TOLERANCE + READING_SLACK]
    check(not drifted, f"the seconds shown drifted from real time (real s, shown s): "
                       f"{drifted}; all readings: {readings}")
    check(readings[-1][0] > 1.5, f"the burst was taken in within {readings[-1][0]:.1f} s: "
                                 "too fast to show that the clock kept going")
    final = figures.read()
    check(final["rate"] > 0, f"the rate after a burst of {len(BURST)} keys: {final}")
    rates = {final["count"] * 60 // s for s in range(1, final["seconds"] + 1)}
    check(final["rate"] in rates, f"rate {final['rate']} is not the count {final['count']} "
                                  f"per minute at any of 1..{final['seconds']} s")
    path = context.path("burst.txt")
    program.save_as(path)
    program.back_to_main()
    saved = figures.read()
    with open(path, "rb") as file:
        check_equal(file.read(), expected_bytes(NAME, [BURST], saved["count"], saved["seconds"],
                                                saved["rate"]),
                    "report bytes")


CASES = [(f"{name}, stopped by saving", typing(lines, "save")) for name, lines in TEXTS] + [
    ("Latin, stopped with Finish, then saved", typing(TEXTS[0][1], "Finish")),
    ("a burst of keys with no delay", burst),
]

if __name__ == "__main__":
    main(CASES)
