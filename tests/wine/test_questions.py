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
from windows_program import (QUESTION_EXIT, QUESTION_NEW, QUESTION_SAVE, Figures, editor_text,
                             main_hwnd, question, wait_editor_text)

TEXT = "Жили-были"


def started(context):
    program = context.start()
    program.answer_name()
    hwnd = main_hwnd()
    program.start_test(TEXT)
    wait_editor_text(hwnd, TEXT)
    return program, hwnd


def check_goes_on(program, hwnd, what):
    """The program runs on with its text, and takes keys again."""
    program.back_to_main()
    check(program.running(), f"the program ended {what}")
    check_equal(editor_text(hwnd), TEXT, f"the editor's text {what}")


def new_refused(context):
    program, hwnd = started(context)
    key("ctrl+n")
    question(program, QUESTION_NEW)
    key("n")
    check_goes_on(program, hwnd, "after No to New")
    type_text("!")
    wait_editor_text(hwnd, TEXT + "!")


def exit_cancelled(context):
    program, hwnd = started(context)
    key("ctrl+x")
    question(program, QUESTION_EXIT)
    key("Escape")
    check_goes_on(program, hwnd, "after Cancel to Exit")
    type_text("!")
    wait_editor_text(hwnd, TEXT + "!")


def save_cancelled(command, first_question, first_yes):
    def case(context):
        program, hwnd = started(context)
        key(command)
        question(program, first_question)
        key(first_yes)
        question(program, QUESTION_SAVE)
        key("y")
        program.dialog("Save ...")
        key("Escape")
        check_goes_on(program, hwnd, "after the save dialog was cancelled")
    return case


def saved_then(command, first_question, first_yes, ends):
    def case(context):
        program, hwnd = started(context)
        key(command)
        question(program, first_question)
        key(first_yes)
        question(program, QUESTION_SAVE)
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
    ("New, No: the test goes on", new_refused),
    ("Exit, Cancel: the test goes on", exit_cancelled),
    ("New, Yes, save, dialog cancelled: the text stays",
     save_cancelled("ctrl+n", QUESTION_NEW, "y")),
    ("Exit, OK, save, dialog cancelled: the text stays",
     save_cancelled("ctrl+x", QUESTION_EXIT, "Return")),
    ("New, Yes, save: saved, then a new test", saved_then("ctrl+n", QUESTION_NEW, "y", False)),
    ("Exit, OK, save: saved, then it ends", saved_then("ctrl+x", QUESTION_EXIT, "Return", True)),
]

if __name__ == "__main__":
    main(CASES)
