#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Odd names typed into the start-up prompt: too long, empty, with folders
and "..", Cyrillic, characters Windows-1251 lacks, wildcards.

For each name a report is saved under a typed full path, and its first line
must be the name in Windows-1251 (each character the code page lacks as
"?") followed by ":". What the save dialog proposed is seen by accepting it
with Enter: the dialog starts in the program's current folder (the default
folder "c:" does not exist), so the proposed "<name>.txt" shows up there.
For a name too long for a file name the proposal is first cut at one end by
keys, and what is left must be that end of "<name>.txt". A "/" in a name
never takes the dialog to another folder: the proposal is one file name
with "_" for each "/". Where the dialog's own handling of a name is its
business, whatever gets written must be a proper report.

Usage: test_odd_names.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness).
"""

import os
from dataclasses import dataclass, field

from harness import Failure, Report, check, check_equal, key, wait_for_file, wait_until
from hostile import main

FIELD_LIMIT = 255  # characters the name prompt keeps

# 300 characters in which every tenth is a digit, so that any cut shows
# where it was made.
LONG_LATIN = "".join(str(i // 10 % 10) if i % 10 == 0 else "abcdefghij"[i % 10]
                     for i in range(300))
LONG_CYRILLIC = "".join("Ж" if i % 10 == 0 else "абвгдеёжзи"[i % 10] for i in range(300))


@dataclass
class Case:
    label: str
    typed: str
    # What Enter in the save dialog must write, relative to the program's
    # folder; None where Enter is not pressed.
    proposed_file: str = None
    # Keys that change the proposal before Enter.
    edit: list = field(default_factory=list)
    # Enter is pressed but where the dialog goes with the name is its own
    # business: any file written must be a report of this name.
    lenient: bool = False

    @property
    def kept(self):
        return self.typed[:FIELD_LIMIT]


CASES = [
    Case("300 Latin characters typed: 255 kept; the proposal's head",
         LONG_LATIN, edit=["End"] + ["BackSpace"] * 8,
         proposed_file=LONG_LATIN[:FIELD_LIMIT - 4] + ".txt"),
    Case("300 Latin characters typed: 255 kept; the proposal's tail",
         LONG_LATIN, edit=["Home"] + ["Delete"] * 8,
         proposed_file=LONG_LATIN[8:FIELD_LIMIT] + ".txt"),
    # The proposal is over 500 bytes: no file can have that name.
    Case("300 Cyrillic characters typed: 255 kept", LONG_CYRILLIC),
    Case("empty", "", proposed_file=".txt"),
    Case("Cyrillic with Ё", "Пётр Ёжиков-Щукин", proposed_file="Пётр Ёжиков-Щукин.txt"),
    Case("signs Windows-1251 has", "№ 5 — «€» … ‰ ±", proposed_file="№ 5 — «€» … ‰ ±.txt"),
    Case("characters Windows-1251 lacks", "Zoë Straße 中文 😀",
         proposed_file="Zoë Straße 中文 😀.txt"),
    Case("leading, inner and trailing spaces", "  два  пробела  ",
         proposed_file="  два  пробела  .txt"),
    Case("two dots", "..", proposed_file="...txt"),
    Case("folder and two levels up", "x/../../y", proposed_file="x_.._.._y.txt"),
    Case("two levels up, Cyrillic", "../../ещё", proposed_file=".._.._ещё.txt"),
    Case("a folder that does not exist", "нет/такой/папки", proposed_file="нет_такой_папки.txt"),
    Case("wildcards and Windows' reserved signs", 'a\\b:c*d?e<f>g|h"', lenient=True),
    Case("a lone slash", "/", proposed_file="_.txt"),
    Case("an absolute path", "//hostile/../имя", proposed_file="__hostile_.._имя.txt"),
]


def settle_after_enter(program, dialog):
    """After Enter in the save dialog: the dialog either closes (the report
    is written, or an error box follows) or keeps the name it refuses, and
    then is cancelled. Any error box is acknowledged."""
    try:
        wait_until("the save dialog to close", lambda: dialog not in program.windows("Save ..."),
                   timeout=3)
    except Failure:
        key("Escape")
        program.wait_window_gone(dialog)
    box = program.error_box_within(what="after Enter in the save dialog")
    if box is not None:
        print("  an error box came up; acknowledged")
        key("Return")
        program.wait_window_gone(box)
    program.back_to_main()


def run_case(case):
    def run(context):
        program = context.start()
        program.answer_name(case.typed)

        if case.proposed_file is not None or case.lenient:
            before = context.files()
            dialog = program.open_save_dialog()
            if case.edit:
                key(*case.edit, delay_ms=15)
            key("Return")
            if case.lenient:
                settle_after_enter(program, dialog)
                written = context.files() - before
                print(f"  Enter in the dialog wrote {sorted(written) or 'nothing'}")
                check(len(written) <= 1, f"more than one file written: {sorted(written)}")
                for path in written:
                    Report(os.path.join(context.tree, path)).check_name(case.kept)
            else:
                expected = os.path.normpath(os.path.join(context.work, case.proposed_file))
                wait_for_file(expected)
                program.wait_window_gone(dialog)
                program.back_to_main()
                check_equal(context.files() - before,
                            {os.path.relpath(expected, context.tree)}, "files written")
                Report(expected).check_name(case.kept)

        target = os.path.join(context.out, "report.txt")
        report = program.save_to(target)
        report.check_name(case.kept)
        report.check_text("")
        program.check_running("after saving")
    return run


if __name__ == "__main__":
    main([(f"name: {case.label}", run_case(case)) for case in CASES])
