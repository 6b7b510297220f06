#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up and a typing test with its saved report, through the real program
on an X server.

Usage: test_typing.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness).
"""

import math
import os
import time

from harness import (MAIN_TITLE, Report, active_window, check, check_equal, frame_rect, key,
                     main, shown_count, stacking_order, transient_for, type_text, wait_for_file,
                     wait_until)

NAME = "Тест Тестов"
MAIN_WINDOW_POSITION = (230, 155)  # the outer frame's top left corner
# Typed line by line with Return in between; Cyrillic, Latin, punctuation.
TEXT = ["Привет, мир! Hello, world!", "Съешь же ещё этих мягких французских булок"]
# The last key comes this long after the start, so that the clock has run
# for a second or more and the rate has been worked out.
LAST_KEY_AFTER = 2.5


def check_start_up(program):
    """The name prompt comes up by itself, first and in front, with the main
    window already there behind it at its place."""
    prompt = program.wait_window("Name")
    mains = program.windows(MAIN_TITLE)
    check_equal(len(mains), 1, "main windows shown with the name prompt")
    main_window = mains[0]
    check_equal(sorted(program.all_windows()), sorted([main_window, prompt]),
                "the program's windows while the name prompt is up")
    check_equal(transient_for(prompt), main_window, "the window the name prompt belongs to")
    program.wait_active(prompt)
    order = stacking_order()
    check(order.index(prompt) > order.index(main_window),
          f"the name prompt is not in front of the main window (stacking {order})")
    check_equal(frame_rect(main_window).position, MAIN_WINDOW_POSITION, "main window position")
    return main_window


def typing_test(start_key, stop_with, screenshot_name=None):
    """Answers the prompt with a Cyrillic name, starts with start_key, types
    two lines, stops (with Ctrl+S itself, or first with the Finish button),
    saves with Ctrl+S to a typed path, and checks every line of the
    report."""
    def case(context):
        program = context.start()
        check_start_up(program)
        program.answer_name(NAME)

        # The Start button has the focus and the editor is read-only: a
        # letter typed now goes nowhere.
        type_text("q")
        started = time.monotonic()
        key(start_key)
        type_text(TEXT[0])
        key("Return")
        type_text(TEXT[1][:-1])
        wait_until("the clock to pass the first seconds",
                   lambda: time.monotonic() - started >= LAST_KEY_AFTER, timeout=30)
        type_text(TEXT[1][-1])
        if screenshot_name:
            context.screenshot(screenshot_name)

        if stop_with == "Finish":
            # Tab leads from the editor to Finish; Space presses it. The
            # clock stops there, well before the report is saved.
            key("Tab", "space")
            stopped = time.monotonic()
            wait_until("a while to pass after Finish",
                       lambda: time.monotonic() - stopped >= 2.5, timeout=30)

        report_path = context.path("reports", "result.txt")
        os.makedirs(os.path.dirname(report_path))
        dialog = program.save_as(report_path)
        if stop_with != "Finish":
            stopped = time.monotonic()
        wait_for_file(report_path)
        program.wait_window_gone(dialog)
        check(program.running(), "the program ended after saving")
        check_equal(active_window(), program.main_window, "active window after saving")

        report = Report(report_path)
        check_equal(report.name, NAME, "name in the report")
        check_equal(report.text_lines, TEXT, "text in the report")
        check_equal(report.count, shown_count(TEXT), "character count in the report")
        # The clock stops with Finish or Ctrl+S; it can lag behind the wall
        # clock under load but never run ahead of it.
        wall = math.ceil(stopped - started)
        check(0 <= report.seconds <= wall + 1,
              f"seconds in the report {report.seconds}, while {wall} s passed")
        # The rate was last worked out at the last key, from the count then
        # and the whole seconds by then (at least one, at most those saved).
        rates = {report.count * 60 // s: s for s in range(1, report.seconds + 1)}
        check(report.rate in rates,
              f"rate {report.rate} is not count {report.count} * 60 / seconds for any "
              f"of 1..{report.seconds} seconds")

        # The test has stopped: saved again well over a second later, the
        # report is the same to the byte.
        wait_until("a second and a half to pass",
                   lambda: time.monotonic() - stopped >= 1.5, timeout=30)
        again_path = context.path("reports", "again.txt")
        program.save_as(again_path)
        wait_for_file(again_path)
        with open(again_path, "rb") as file:
            check_equal(file.read(), report.raw, "report saved again later")
    return case


CASES = [
    ("start-up, typing started with Space, stopped by saving",
     typing_test("space", "ctrl+s", "main-window.png")),
    ("typing started with Enter, stopped by saving", typing_test("Return", "ctrl+s")),
    ("typing stopped with Finish, then saved", typing_test("space", "Finish")),
]

if __name__ == "__main__":
    main(CASES)
