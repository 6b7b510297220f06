#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Leaving Tastorun: Ctrl+X and its two questions, and the main window's
close box.

Usage: test_leaving.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness).
"""

import os

from harness import (EXIT_TIMEOUT, Report, check, check_equal, key, main, shown_count,
                     type_text, wait_for_file)


def start_typing(context, text):
    program = context.start()
    program.answer_name()
    program.start_test(text)
    return program


def check_exits_cleanly(program, timeout=EXIT_TIMEOUT, unwanted="Confirm"):
    """Waits for the program to end, watching that no window titled unwanted
    comes up meanwhile; it must end with status 0."""
    check_equal(program.wait_exit(timeout, no_window=unwanted), 0, "exit status")


def exit_without_saving(context):
    """Ctrl+X, OK to leave, No to saving: the program ends with status 0 and
    writes nothing."""
    program = start_typing(context, "текст")
    key("ctrl+x")
    leave = program.dialog("Confirm")
    key("Return")
    program.dialog("Confirm", exclude=(leave,))
    key("n")
    check_exits_cleanly(program, unwanted="Save ...")
    check_equal(os.listdir(context.work), [], "files written")


def exit_cancelled_then_saved(context):
    """Cancel (Escape) on the first question keeps the test going; text typed
    after it counts. Ctrl+X with text selected in the editor opens the
    question rather than cutting the text; Yes to saving opens the save
    dialog, and once the report is written the program ends with status 0."""
    before, after = "до отмены", ", после отмены"
    program = start_typing(context, before)
    key("ctrl+x")
    leave = program.dialog("Confirm")
    key("Escape")
    program.wait_window_gone(leave)
    program.check_no_new_dialog(what="after Cancel")
    check(program.running(), "the program ended after Cancel")
    program.wait_active(program.main_window)

    type_text(after)
    key("shift+Home")
    key("ctrl+x")
    leave = program.dialog("Confirm", exclude=(leave,))
    key("Return")
    program.dialog("Confirm", exclude=(leave,))
    key("y")
    report_path = context.path("exit-report.txt")
    program.dialog("Save ...")
    key("ctrl+a")
    type_text(report_path)
    key("Return")
    wait_for_file(report_path)
    check_exits_cleanly(program)

    report = Report(report_path)
    check_equal(report.text_lines, [before + after], "text in the report")
    check_equal(report.count, shown_count([before + after]), "character count in the report")


def close_box_during_test(context):
    """The main window's close box (Alt+F4 through the window manager) in the
    middle of a test ends the program with status 0, asking nothing. "At
    once" is that no question comes up meanwhile; how long the ending takes
    is the machine's (a sanitized build checks for leaks on the way out)."""
    program = start_typing(context, "закрыть")
    program.wait_active(program.main_window)
    key("alt+F4")
    check_exits_cleanly(program)
    check_equal(os.listdir(context.work), [], "files written")


CASES = [
    ("Ctrl+X, OK, No", exit_without_saving),
    ("Ctrl+X, Cancel, go on, Ctrl+X, OK, Yes, save", exit_cancelled_then_saved),
    ("close box during a test", close_box_during_test),
]

if __name__ == "__main__":
    main(CASES)
