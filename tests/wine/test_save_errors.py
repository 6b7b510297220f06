#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A save that fails in the Windows program under Wine: a read-only report
is refused with the error box, the report stays as it was, and the program
goes on with its text.

Usage: test_save_errors.py --session wine TASTORUN_EXE SCREENSHOT_FOLDER,
with tests/ on PYTHONPATH (see tests/harness and tests/harness/wine.py).
"""

import os

from harness import check, check_equal, key, main
from test_save import OLD, TEXT, file_bytes, type_path, wait_replace_question
from windows_program import dialog, editor_text, start_typing, texts


def read_only_refused(context):
    program, hwnd = start_typing(context, TEXT)
    path = context.path("locked.txt")
    with open(path, "wb") as file:
        file.write(OLD)
    os.chmod(path, 0o444)
    program.open_save_dialog()
    type_path(context, path)
    wait_replace_question()
    key("y")
    box = program.error_box()
    shown = texts(dialog("Tastorun"))
    check(any(text.startswith("Cannot create file") and "locked.txt" in text for text in shown),
          f"the error box shows {shown}")
    program.close_error_box(box)
    check_equal(file_bytes(path), OLD, "the read-only report")
    check_equal(editor_text(hwnd), TEXT, "the editor's text after the error")


CASES = [
    ("a read-only report: the error box", read_only_refused),
]

if __name__ == "__main__":
    main(CASES)
