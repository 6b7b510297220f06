#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Pasting what another program copied: another client (on X11, xclip) puts
text on CLIPBOARD and on PRIMARY while the test runs. The program empties
CLIPBOARD, so once that client has lost it Ctrl+V and Shift+Insert must
bring nothing into the editor, nor into the name prompt's field. PRIMARY
stays with that client, and a middle click must still bring nothing into
the editor, which takes no other program's data. What arrived is read from the saved report.

A control case copies and pastes inside the editor within a few
milliseconds; that may beat the emptying or not, so only the report's being
one of the two possible texts is checked.

Usage: test_foreign_paste.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness).
"""

import os
import time
from dataclasses import dataclass

from harness import (Failure, check, check_equal, click, hold_selection, key, selection_owner,
                     selection_text, type_text)
from hostile import main

FOREIGN = {"clipboard": "ЧУЖОЙ-БУФЕР", "primary": "ЧУЖОЕ-ВЫДЕЛЕНИЕ"}
EMPTIED_WITHIN = 3.0  # seconds; the program empties the clipboard every 0.1 s
PRIMARY_KEPT_FOR = 1.0  # seconds
EDITOR_POINT = (300, 200)  # inside the editor, below one line of text


class ForeignCopies:
    """Both selections taken by another program: the clipboard is emptied by
    Tastorun, the primary selection is still the other program's a second
    later and stays so until the case is over."""

    def __enter__(self):
        self.holders = {name: hold_selection(name, text) for name, text in FOREIGN.items()}
        try:
            self.check_emptied("clipboard")
            time.sleep(PRIMARY_KEPT_FOR)
            self.check_kept("primary")
        except BaseException:
            self.__exit__()
            raise
        return self

    def check_emptied(self, selection):
        try:
            self.holders[selection].wait_lost(EMPTIED_WITHIN)
        except Failure:
            raise Failure(f"the {selection} selection was not emptied within "
                          f"{EMPTIED_WITHIN:g} s") from None
        pasted = selection_text(selection)
        check(pasted is None,
              f"a paste from the {selection} selection got {pasted!r} once its holder lost it")

    def check_kept(self, selection):
        check(self.holders[selection].holding(),
              f"the holder lost the {selection} selection, which should be left alone")
        check(selection_owner(selection) != 0, f"the {selection} selection has no owner")

    def __exit__(self, *exc):
        for holder in self.holders.values():
            holder.end()


@dataclass
class Case:
    label: str
    paste: object  # function(program)
    in_prompt: bool = False


def ctrl_v(program):
    key("ctrl+v")


def shift_insert(program):
    key("shift+Insert")


def middle_click(program):
    click(program.main_window, EDITOR_POINT, button=2)


CASES = [
    Case("Ctrl+V in the editor", ctrl_v),
    Case("Shift+Insert in the editor", shift_insert),
    Case("a middle click in the editor", middle_click),
    Case("Ctrl+V in the name prompt", ctrl_v, in_prompt=True),
    Case("Shift+Insert in the name prompt", shift_insert, in_prompt=True),
]


def paste_after_foreign_copy(case):
    def run(context):
        program = context.start()
        if case.in_prompt:
            prompt = program.name_prompt()
            key("ctrl+a", "BackSpace")
            type_text("Имя")
            with ForeignCopies() as copies:
                case.paste(program)
                program.check_no_new_dialog([prompt], what=f"after {case.label}")
                copies.check_kept("primary")
            type_text(" Фамилия")
            key("Return")
            program.wait_window_gone(prompt)
            program.wait_active(program.main_window)
            name, text = "Имя Фамилия", "набор"
            program.start_test(text)
        else:
            name = "Вставка"
            program.answer_name(name)
            program.start_test("до")
            with ForeignCopies() as copies:
                case.paste(program)
                program.check_no_new_dialog([], what=f"after {case.label}")
                copies.check_kept("primary")
            type_text(" после")
            text = "до после"
        report = program.save_to(os.path.join(context.out, "report.txt"))
        report.check_name(name)
        report.check_text(text)
    return run


def paste_of_own_copy(context):
    """Select all, copy, go to the end and paste in one go: the text is then
    doubled or left as it was; nothing else may come of it."""
    program = context.start()
    program.answer_name("Своё")
    program.start_test("своё")
    key("ctrl+a", "ctrl+c", "End", "ctrl+v", delay_ms=1)
    key("End")
    type_text("!")
    report = program.save_to(os.path.join(context.out, "report.txt"))
    check(report.text_lines in (["своё!"], ["своёсвоё!"]),
          f"the report's text after copying and pasting at once: {report.text_lines!r}")
    print(f"  own copy {'arrived' if report.text_lines == ['своёсвоё!'] else 'was emptied first'}")


if __name__ == "__main__":
    main([(f"foreign text: {case.label}", paste_after_foreign_copy(case)) for case in CASES]
         + [("own copy pasted at once", paste_of_own_copy)])
