#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A storm of keys while a dialog is open: for two seconds, random letters
and digits, moving keys and the menu's shortcuts Ctrl+N, Ctrl+S, Ctrl+X
(with Ctrl+V, Ctrl+A, Ctrl+C) go to the open dialog. The dialogs are
application-modal, so the program must stay alive, no second dialog may
open, and nothing may reach the main window's editor. Once the dialog is
closed with Escape the program must work as before: the test goes on and
the report holds exactly the text typed outside the storm.

Keys that would answer or close a dialog are left out of the storm: Enter,
Space, Escape, Y and N (Yes and No), Alt+F4. In the save dialog Delete is
left out too: on a file or folder chosen in the dialog's list it asks
whether to delete it (Qt's file dialog does), a question the storm must
neither open nor answer. And the storm may leave the keyboard focus on the
save dialog's current view button (Detail View), which Qt's file dialog
holds down: Escape there only lets the button up, so the save dialog is
given a second Escape when the first leaves it open.

Usage: test_dialog_storm.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness).
"""

import os
import string
import time
from dataclasses import dataclass, field

from harness import (DEFAULT_NAME, MENU_ABOUT, MENU_OPTIONS, WINDOW_TIMEOUT, Failure, key,
                     type_text)
from hostile import main, seeded_random, storm_keys

STORM_SECONDS = 2.0
BURST = 30  # keys between two looks at the windows
ESCAPE_TIMEOUT = 3.0  # seconds a dialog may take to close before Escape is pressed again

LETTERS = [c for c in string.ascii_lowercase + string.digits if c not in "yn"]
POOL = (LETTERS * 3
        + ["ctrl+n", "ctrl+s", "ctrl+x"] * 6
        + ["ctrl+v", "ctrl+a", "ctrl+c", "Tab", "shift+Tab", "Left", "Right", "Up", "Down",
           "Home", "End", "BackSpace", "Delete", "F1", "F5", "alt+f", "ctrl+shift+s"])

NAME = "Шторм"
BEFORE = "до"
AFTER = " после"


@dataclass
class Case:
    label: str
    open_dialog: object  # function(program) -> the dialog's window
    # Whether the editor still takes typing once the dialog is closed (a
    # cancelled save leaves the test finished).
    typing_goes_on: bool = True
    name: str = NAME
    pool: list = field(default_factory=lambda: POOL)
    # How many Escapes may be needed to close the dialog.
    escapes: int = 1


def exit_question(program):
    key("ctrl+x")
    return program.dialog("Confirm")


def new_question(program):
    key("ctrl+n")
    return program.dialog("Confirm")


def about_box(program):
    return program.open_from_menu(MENU_ABOUT, "Warning")


def options_prompt(program):
    return program.open_from_menu(MENU_OPTIONS, "Настройка")


def save_dialog(program):
    return program.open_save_dialog()


CASES = [
    Case("the About box", about_box),
    Case("Exit's first question", exit_question),
    Case("New's first question", new_question),
    Case("the Options prompt", options_prompt),
    Case("the save dialog", save_dialog, typing_goes_on=False,
         pool=[k for k in POOL if k != "Delete"], escapes=2),
]


def storm(program, dialog, rng, pool=POOL):
    """Sends random keys from pool for STORM_SECONDS to the focused dialog,
    checking between bursts that the program lives and shows only that
    dialog."""
    sent = 0
    deadline = time.monotonic() + STORM_SECONDS
    while time.monotonic() < deadline:
        keys = storm_keys(rng, BURST, pool)
        key(*keys, delay_ms=8)
        sent += len(keys)
        program.check_no_new_dialog([dialog], period=0, what=f"after {sent} storm keys")
    # A dialog opened by one of the last keys may take a moment to show.
    program.check_no_new_dialog([dialog], what=f"once the storm of {sent} keys was over")
    print(f"  {sent} keys sent")


def close_with_escape(program, dialog, escapes=1):
    for escape in range(1, escapes + 1):
        key("Escape")
        try:
            program.wait_window_gone(dialog, timeout=ESCAPE_TIMEOUT if escape < escapes
                                     else WINDOW_TIMEOUT)
            break
        except Failure:
            if escape == escapes:
                raise
            print("  the dialog stayed open after Escape; Escape again")
    program.check_no_new_dialog([], what="after Escape closed the dialog")
    program.back_to_main()


def storm_in_dialog(case):
    def run(context):
        rng = seeded_random()
        program = context.start()
        program.answer_name(case.name)
        program.start_test(BEFORE)
        dialog = case.open_dialog(program)
        storm(program, dialog, rng, case.pool)
        close_with_escape(program, dialog, case.escapes)

        if case.typing_goes_on:
            type_text(AFTER)
        report = program.save_to(os.path.join(context.out, "report.txt"))
        report.check_name(case.name)
        report.check_text(BEFORE + AFTER if case.typing_goes_on else BEFORE)
    return run


def storm_in_name_prompt(context):
    """The storm hits the name prompt itself; Escape then cancels it, which
    leaves the proposed name whatever the storm typed into the field."""
    rng = seeded_random()
    program = context.start()
    prompt = program.name_prompt()
    storm(program, prompt, rng)
    close_with_escape(program, prompt)
    program.start_test(AFTER.strip())
    report = program.save_to(os.path.join(context.out, "report.txt"))
    report.check_name(DEFAULT_NAME)
    report.check_text(AFTER.strip())


if __name__ == "__main__":
    main([(f"storm in {case.label}", storm_in_dialog(case)) for case in CASES]
         + [("storm in the name prompt", storm_in_name_prompt)])
