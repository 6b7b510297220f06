#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Saving where the report can't be written, and over an existing file:
the program shows an error box titled "Tastorun", leaves what is on disk as
it was, and goes on working.

Usage: test_save_errors.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness).
"""

import os
import stat

from harness import (Report, check, check_equal, check_folder_holds, key, main, shown_count,
                     wait_for_file)

TEXT = "проба записи"
EARLIER_BYTES = "Прежнее содержимое\r\n".encode("cp1251")


def start_typing(context):
    program = context.start()
    program.answer_name()
    program.start_test(TEXT)
    return program


def check_saves_afterwards(context, program):
    """After a failed save the program still saves a good report."""
    path = context.path("afterwards.txt")
    program.save_as(path)
    wait_for_file(path)
    report = Report(path)
    check_equal(report.text_lines, [TEXT], "text in the report saved afterwards")
    check_equal(report.count, shown_count([TEXT]), "count in the report saved afterwards")


def missing_folder(context):
    """A path in a folder that does not exist: Qt's dialog lets it through,
    the program can't create the file and says so; no folder or file is
    made."""
    program = start_typing(context)
    missing = context.path("missing")
    dialog = program.save_as(os.path.join(missing, "result.txt"))
    box = program.error_box()
    check(dialog not in program.windows("Save ..."), "the save dialog is still open")
    program.close_error_box(box)
    check(not os.path.exists(missing), f"{missing} was created")
    check_saves_afterwards(context, program)


def existing_file(mode, answer, replaced, refused):
    """A report saved over an existing file of the given mode: the dialog
    asks whether to replace it, answer is pressed; then the file is either
    replaced by the report, or refused with an error box, or left alone
    because the answer was No (and the dialog then cancelled)."""
    def case(context):
        path = context.path("existing.txt")
        with open(path, "wb") as file:
            file.write(EARLIER_BYTES)
        os.chmod(path, mode)

        program = start_typing(context)
        dialog = program.save_as(path)
        program.dialog("Save ...", exclude=(dialog,))  # already exists; replace it?
        key(answer)
        if answer == "n":
            # Back in the file dialog; leave it.
            program.wait_active(dialog)
            key("Escape")
            program.wait_window_gone(dialog)
        if refused:
            program.close_error_box(program.error_box())
        else:
            program.wait_window_gone(dialog)
            program.check_no_new_dialog(what="after the save")

        check_equal(stat.S_IMODE(os.stat(path).st_mode), mode, "mode of the file")
        check_folder_holds(context.work, ["existing.txt"],
                           "files in the folder (no temporary file may be left)")
        with open(path, "rb") as file:
            content = file.read()
        if replaced:
            report = Report(path)
            check_equal(report.text_lines, [TEXT], "text in the report")
        else:
            check_equal(content, EARLIER_BYTES, "bytes of the file")
        if refused:
            check_saves_afterwards(context, program)
    return case


CASES = [
    ("path in a missing folder", missing_folder),
    ("read-only file, replace: refused", existing_file(0o444, "y", replaced=False, refused=True)),
    ("writable file, replace", existing_file(0o644, "y", replaced=True, refused=False)),
    ("writable file, don't replace", existing_file(0o644, "n", replaced=False, refused=False)),
]

if __name__ == "__main__":
    main(CASES)
