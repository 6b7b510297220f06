#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The keyboard in every kind of dialog the program shows, on the real
dialogs: each button reached with Tab, Shift+Tab or the arrow keys, then
pressed with Enter, keypad Enter or Space. The button with the focus is the
one pressed; the preset default (OK, else Yes) has the first focus.

What each answer leads to shows which button was pressed: New's and Exit's
first questions lead to the save question or to nothing; the save question
to the save dialog or to nothing; a prompt's OK keeps what was typed in it,
which the saved report (the name) and the folder it lands in (Options) show.

Usage: test_dialog_keys.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER,
with tests/ on PYTHONPATH (see tests/harness).
"""

import os
from dataclasses import dataclass

from harness import (DEFAULT_NAME, MENU_ABOUT, MENU_OPTIONS, check, key, main, type_text,
                     wait_for_file)

PRESSES = ("Return", "KP_Enter", "space")


@dataclass
class Row:
    moves: tuple     # xdotool key names, pressed before the button is
    pressed: str     # the button that must be pressed


# Two buttons, the first the preset default.
TWO_BUTTONS = lambda first, second: [  # noqa: E731
    Row((), first),
    Row(("Tab",), second),
    Row(("shift+Tab",), second),
    Row(("Right",), second),
    Row(("Tab", "Left"), first),
]
ONE_BUTTON = [Row((), "OK"), Row(("Tab",), "OK")]
# In a prompt the text field has the first focus; Enter there is OK.
PROMPT = [
    Row(("Tab",), "OK"),
    Row(("Tab", "Tab"), "Cancel"),
    Row(("shift+Tab",), "Cancel"),
    Row(("Tab", "Right"), "Cancel"),
    Row(("shift+Tab", "Left"), "OK"),
]


def press(row, key_name):
    if row.moves:
        key(*row.moves)
    key(key_name)


def nothing_followed(program, dialog):
    """The dialog closed and the program is back in its main window with
    nothing else open: Ctrl+S then opens the save dialog, which is cancelled."""
    program.wait_window_gone(dialog)
    program.back_to_main()
    save = program.open_save_dialog()
    key("Escape")
    program.wait_window_gone(save)
    program.back_to_main()


def save_dialog_followed(program, dialog):
    """The dialog closed and the save dialog came up; it is cancelled, which
    stops New or Exit with nothing changed."""
    program.wait_window_gone(dialog)
    save = program.dialog("Save ...")
    key("Escape")
    program.wait_window_gone(save)
    program.back_to_main()
    program.check_running("after the save was cancelled")


def second_question_followed(program, dialog):
    second = program.dialog("Confirm", exclude=(dialog,))
    return second


def run_rows(context, rows, open_dialog, outcomes):
    """One program; for each row and each press, opens the dialog, moves the
    focus, presses and checks what the pressed button leads to."""
    program = context.start()
    program.answer_name()
    for row in rows:
        for key_name in PRESSES:
            where = f"{'+'.join(row.moves) or 'no move'}, then {key_name}"
            print(f"  {where}: expect {row.pressed}", flush=True)
            dialog = open_dialog(program)
            press(row, key_name)
            outcomes[row.pressed](program, dialog)
    program.exit_via_menu()


def new_first_question(context):
    def open_dialog(program):
        key("ctrl+n")
        return program.dialog("Confirm")

    def yes(program, dialog):
        second = second_question_followed(program, dialog)
        key("n")
        program.wait_window_gone(second)
        program.back_to_main()

    run_rows(context, TWO_BUTTONS("Yes", "No"), open_dialog, {"Yes": yes, "No": nothing_followed})


def save_question(context):
    def open_dialog(program):
        key("ctrl+n")
        first = program.dialog("Confirm")
        key("y")
        return second_question_followed(program, first)

    run_rows(context, TWO_BUTTONS("Yes", "No"), open_dialog,
             {"Yes": save_dialog_followed, "No": nothing_followed})


def exit_question(context):
    def open_dialog(program):
        key("ctrl+x")
        return program.dialog("Confirm")

    def ok(program, dialog):
        # Yes to saving, then the save cancelled: Exit stops there.
        second = second_question_followed(program, dialog)
        key("y")
        save_dialog_followed(program, second)

    run_rows(context, TWO_BUTTONS("OK", "Cancel"), open_dialog, {"OK": ok, "Cancel": nothing_followed})


def about_box(context):
    def open_dialog(program):
        return program.open_from_menu(MENU_ABOUT, "Warning")

    run_rows(context, ONE_BUTTON, open_dialog, {"OK": nothing_followed})


def error_box(context):
    def open_dialog(program):
        program.save_as(context.path("missing", "r.txt"))
        return program.error_box()

    run_rows(context, ONE_BUTTON, open_dialog, {"OK": nothing_followed})


def prompts(context):
    """The name prompt (once per run) and the Options prompt, each with a
    new text typed over the proposed one and the same row: OK keeps the
    text, Cancel the proposal. The report then lands in the folder typed
    (or in the current one, as "c:" does not exist) under the name typed (or
    the proposed one)."""
    rows = [(Row((), "OK"), "Return"), (Row((), "OK"), "KP_Enter")]
    rows += [(row, key_name) for row in PROMPT for key_name in PRESSES]
    for index, (row, key_name) in enumerate(rows):
        where = f"{'+'.join(row.moves) or 'no move'}, then {key_name}"
        print(f"  {where}: expect {row.pressed}", flush=True)
        folder = context.path(f"folder-{index}")
        os.makedirs(folder)
        typed_name = f"Имя {index}"
        program = context.start()
        prompt = program.name_prompt()
        type_text(typed_name)
        press(row, key_name)
        program.wait_window_gone(prompt)
        program.wait_active(program.main_window)

        options = program.open_from_menu(MENU_OPTIONS, "Настройка")
        type_text(folder)
        press(row, key_name)
        program.wait_window_gone(options)
        program.back_to_main()

        ok = row.pressed == "OK"
        expected = os.path.join(folder if ok else context.work,
                                f"{typed_name if ok else DEFAULT_NAME}.txt")
        save = program.open_save_dialog()
        key("Return")
        program.wait_window_gone(save)
        wait_for_file(expected)
        program.back_to_main()
        check(sorted(os.listdir(folder)) == ([os.path.basename(expected)] if ok else []),
              f"{where}: the folder holds {os.listdir(folder)}")
        if os.path.exists(expected):
            os.remove(expected)
        program.exit_via_menu()


if __name__ == "__main__":
    main([("questions: New's first question", new_first_question),
          ("questions: the question whether to save", save_question),
          ("questions: Exit's question", exit_question),
          ("boxes: About", about_box),
          ("boxes: the error box", error_box),
          ("prompts: the name and Options prompts", prompts)])
