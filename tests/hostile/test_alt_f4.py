#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Alt+F4 in every dialog: the window manager closes the dialog as its close
box would, which must count as cancelling it, never as its default button:

- the name prompt leaves the proposed name, whatever was typed into it;
- New's and Exit's first questions do nothing, and no second question comes;
- New's second question saves nothing and New goes on (the text is cleared);
  Exit's second question saves nothing and the program ends with status 0;
- the save dialog writes nothing, even with a full path typed into it;
- the About box just closes;
- the Options prompt leaves "c:" (which does not exist, so the save dialog
  starts in the current folder), whatever folder was typed into it. A
  control case answers the same prompt with Enter and sees the save dialog
  start in the typed folder, so the check can tell the two apart.

Each time the program must keep running and the test go on.

Usage: test_alt_f4.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness).
"""

import os

from harness import (DEFAULT_NAME, MENU_ABOUT, MENU_OPTIONS, Report, check, check_equal, key,
                     type_text, wait_for_file)
from hostile import main

NAME = "Закрыватель"
BEFORE = "до"
AFTER = " после"


def close_by_window_manager(program, dialog, what):
    key("alt+F4")
    program.wait_window_gone(dialog)
    program.check_no_new_dialog([], what=f"after Alt+F4 closed {what}")
    program.back_to_main()


def started(context, name=NAME):
    program = context.start()
    program.answer_name(name)
    program.start_test(BEFORE)
    return program


def save_and_check(program, context, name=NAME, text=BEFORE + AFTER):
    report = program.save_to(os.path.join(context.out, "report.txt"))
    report.check_name(name)
    report.check_text(text)


def name_prompt(context):
    program = context.start()
    prompt = program.name_prompt()
    key("ctrl+a")
    type_text("Чужое имя")
    close_by_window_manager(program, prompt, "the name prompt")
    program.start_test(BEFORE)
    save_and_check(program, context, name=DEFAULT_NAME, text=BEFORE)


def first_question(shortcut):
    def run(context):
        program = started(context)
        key(shortcut)
        question = program.dialog("Confirm")
        close_by_window_manager(program, question, f"the first question of {shortcut}")
        type_text(AFTER)
        save_and_check(program, context)
    return run


def new_second_question(context):
    program = started(context)
    second = program.ask_new()
    before = context.files()
    close_by_window_manager(program, second, "New's second question")
    check_equal(context.files() - before, set(), "files written")
    save_and_check(program, context, text="")


def exit_second_question(context):
    program = started(context)
    key("ctrl+x")
    first = program.dialog("Confirm")
    key("Return")
    program.dialog("Confirm", exclude=(first,))
    before = context.files()
    key("alt+F4")
    program.ended_by_test = True
    check_equal(program.wait_exit(), 0, "exit status after Alt+F4 on Exit's second question")
    program.check_no_sanitizer_report()
    check_equal(context.files() - before, set(), "files written")


def save_dialog(context):
    program = started(context)
    target = os.path.join(context.out, "not-written.txt")
    before = context.files()
    dialog = program.open_save_dialog()
    key("ctrl+a")
    type_text(target)
    close_by_window_manager(program, dialog, "the save dialog")
    check(not os.path.exists(target), f"{target} was written")
    check_equal(context.files() - before, set(), "files written")
    # The cancelled save ended the test; the text stays as it was.
    save_and_check(program, context, text=BEFORE)


def about_box(context):
    program = started(context)
    box = program.open_from_menu(MENU_ABOUT, "Warning")
    close_by_window_manager(program, box, "the About box")
    type_text(AFTER)
    save_and_check(program, context)


def options(answer):
    """The Options prompt with an existing folder typed in, then closed by
    answer ("alt+F4" or "Return"); Enter in the save dialog shows where it
    started."""
    def run(context):
        folder = os.path.join(context.tree, "chosen")
        os.makedirs(folder)
        program = started(context)
        prompt = program.open_from_menu(MENU_OPTIONS, "Настройка")
        key("ctrl+a")
        type_text(folder)
        if answer == "alt+F4":
            close_by_window_manager(program, prompt, "the Options prompt")
            expected_folder = context.work
        else:
            key(answer)
            program.wait_window_gone(prompt)
            program.back_to_main()
            expected_folder = folder
        type_text(AFTER)
        before = context.files()
        dialog = program.open_save_dialog()
        key("Return")
        expected = os.path.join(expected_folder, NAME + ".txt")
        wait_for_file(expected)
        program.wait_window_gone(dialog)
        check_equal(context.files() - before, {os.path.relpath(expected, context.tree)},
                    "files written")
        report = Report(expected)
        report.check_name(NAME)
        report.check_text(BEFORE + AFTER)
    return run


if __name__ == "__main__":
    main([
        ("Alt+F4 in the name prompt", name_prompt),
        ("Alt+F4 in New's first question", first_question("ctrl+n")),
        ("Alt+F4 in Exit's first question", first_question("ctrl+x")),
        ("Alt+F4 in New's second question", new_second_question),
        ("Alt+F4 in Exit's second question", exit_second_question),
        ("Alt+F4 in the save dialog", save_dialog),
        ("Alt+F4 in the About box", about_box),
        ("Alt+F4 in the Options prompt", options("alt+F4")),
        ("control: Enter in the Options prompt", options("Return")),
    ])
