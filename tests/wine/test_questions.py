#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The questions of New and Exit in the Windows program under Wine: each
answer, and a save that the user cancels, which keeps the text and the
program going.

Usage: test_questions.py --session wine TASTORUN_EXE SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness and tests/harness/wine.py).
"""

from harness import DEFAULT_NAME, check, check_equal, key, main, type_text, wait_for_file
from harness.report import Report
from windows_program import (CONFIRMATIONS, SHORTCUTS, Figures, confirm, editor_text, question,
                             start_typing, wait_editor_text)

TEXT = "Жили-были"


def check_goes_on(program, hwnd, what):
    """The program runs on with its text, and takes keys again."""
    program.back_to_main()
    check(program.running(), f"the program ended {what}")
    check_equal(editor_text(hwnd), TEXT, f"the editor's text {what}")


def refused(command, answer, what):
    """New or Exit, its first question answered with the key answer (not yes)."""
    def case(context):
        program, hwnd = start_typing(context, TEXT)
        key(SHORTCUTS[command])
        question(program, CONFIRMATIONS[command][0])
        key(answer)
        check_goes_on(program, hwnd, what)
        type_text("!")
        wait_editor_text(hwnd, TEXT + "!")
    return case


def save_cancelled(command):
    def case(context):
        program, hwnd = start_typing(context, TEXT)
        key(SHORTCUTS[command])
        confirm(program, command)
        key("y")
        program.dialog("Save ...")
        key("Escape")
        check_goes_on(program, hwnd, "after the save dialog was cancelled")
    return case


def saved_then(command, ends):
    def case(context):
        program, hwnd = start_typing(context, TEXT)
        key(SHORTCUTS[command])
        confirm(program, command)
        shown = Figures(hwnd).read()
        key("y")
        path = context.path("saved.txt")
        save = program.dialog("Save ...")
        key("ctrl+a")
        type_text(context.session.dialog_path(path))
        key("Return")
        wait_for_file(path)
        report = Report(path)
        check_equal((report.name, report.text_lines, report.count),
                    (DEFAULT_NAME, [TEXT], shown["count"]), "the report saved on the way")
        if ends:
            check_equal(program.wait_exit(), 0, "exit status after saving on the way out")
        else:
            program.wait_window_gone(save)
            program.back_to_main()
            check_equal(editor_text(hwnd), "", "the editor after New with a save")
    return case


CASES = [
    ("New, No: the test goes on", refused("new", "n", "after No to New")),
    ("Exit, Cancel: the test goes on", refused("exit", "Escape", "after Cancel to Exit")),
    ("New, Yes, save, dialog cancelled: the text stays", save_cancelled("new")),
    ("Exit, OK, save, dialog cancelled: the text stays", save_cancelled("exit")),
    ("New, Yes, save: saved, then a new test", saved_then("new", ends=False)),
    ("Exit, OK, save: saved, then it ends", saved_then("exit", ends=True)),
]

if __name__ == "__main__":
    main(CASES)
