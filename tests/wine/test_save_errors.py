#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A save that fails in the Windows program under Wine: a read-only report
is refused with the error box, the report stays as it was, and the program
goes on with its text; the box fits on the screen however long the path it
names. A name too long for a file is refused by the save dialog itself.

Usage: test_save_errors.py --session wine TASTORUN_EXE SCREENSHOT_FOLDER,
with tests/ on PYTHONPATH (see tests/harness and tests/harness/wine.py).
"""

import os
import time

from harness import check, check_equal, key, main, screen_rect
from harness.wine import probe
from test_save import OLD, TEXT, file_bytes, type_path, wait_replace_question
from windows_program import dialog, editor_text, start_named, start_typing, texts

# Longer than a line of half the screen, with nowhere to break it.
LONG_FILE_NAME = "locked-" + "x" * 200 + ".txt"
# More than a file name holds: the prompt keeps 255 of them, and the
# proposal adds ".txt".
LONG_USER_NAME = "n" * 300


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


def long_path_box_fits(context):
    program, hwnd = start_typing(context, TEXT)
    # Not where the dialog opens: Wine's dialog hangs listing a folder that
    # holds a name this long.
    folder = context.path("long")
    os.mkdir(folder)
    path = os.path.join(folder, LONG_FILE_NAME)
    with open(path, "wb") as file:
        file.write(OLD)
    os.chmod(path, 0o444)
    program.open_save_dialog()
    key("ctrl+a")
    context.session.type_text(context.session.dialog_path(path), delay_ms=5)
    key("Return")
    wait_replace_question()
    key("y")
    box = program.error_box()
    box_hwnd = dialog("Tastorun")
    left, _, right, _, _, _ = probe().rect(box_hwnd)
    screen = screen_rect()
    check(0 <= left and right <= screen.width,
          f"the error box spans x {left}..{right} on a screen {screen.width} wide")
    message = [c for c in probe().controls(box_hwnd) if c.text.startswith("Cannot create file")]
    check_equal(len(message), 1, "the error text in the box")
    check_equal(message[0].text, "Cannot create file " + context.session.dialog_path(path) + ".",
                "the error text")
    text_left, _, text_right, _, _, _ = probe().rect(message[0].hwnd)
    check(left <= text_left and text_right <= right,
          f"the text spans x {text_left}..{text_right}, outside the box's {left}..{right}")
    program.close_error_box(box)
    check_equal(file_bytes(path), OLD, "the read-only report")


def overlong_name_refused(context):
    program, _ = start_named(context, LONG_USER_NAME)
    before = set(os.listdir(context.work))
    save = program.open_save_dialog()
    key("Return")
    time.sleep(1)
    check(program.windows("Save ..."), "the save dialog closed on a name too long for a file")
    check(program.error_box_within(period=0.5) is None, "an error box came up")
    key("Escape")
    program.wait_window_gone(save)
    program.back_to_main()
    check_equal(set(os.listdir(context.work)), before, "files in the work folder")


CASES = [
    ("a read-only report: the error box", read_only_refused),
    ("a long path: the error box fits on the screen", long_path_box_fits),
    ("a name too long for a file: the dialog refuses it", overlong_name_refused),
]

if __name__ == "__main__":
    main(CASES)
