#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Saving in the Windows program under Wine: the question before a report
is replaced (No goes back to the dialog and keeps the file, Yes replaces it
with exactly the report the window showed), the folder set in Options is
where the save dialog opens, a name without an extension gets .txt, and
the user's name is proposed as one file name in that folder, whatever
folder or device it names.

Usage: test_save.py --session wine TASTORUN_EXE SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness and tests/harness/wine.py).
"""

import os
import time

from harness import (DEFAULT_NAME, Report, check, check_equal, check_folder_holds, click,
                     expected_bytes, key, main, type_text, wait_for_file, wait_until)
from harness.wine import probe
from windows_program import MENU_OPTIONS, Figures, dialog, start_named, start_typing, texts

TEXT = "Проверка 1"
OLD = b"the earlier report\r\n"


def file_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def type_path(context, path):
    key("ctrl+a")
    type_text(context.session.dialog_path(path))
    key("Return")


def wait_replace_question():
    """Waits for Wine's question before a report is replaced."""
    wait_until("the question before replacing",
               lambda: [r for r in probe().windows("Save ...")
                        if "Do you want to replace it?" in " ".join(texts(r.hwnd))])


def back_after_save_dialog(program):
    """Waits until the save dialog has closed and the main window has the
    focus again. After Wine's question before replacing, Wine under openbox
    leaves no window active when the dialog closes (a plain Win32 program
    calling GetSaveFileNameW does the same), so the main window is
    activated as the user's click would."""
    wait_until("the save dialog to close", lambda: not program.windows("Save ..."))
    if program.session.active_window() != program.main_window:
        time.sleep(0.5)
        if program.session.active_window() != program.main_window:
            program.session.activate(program.main_window)
    program.back_to_main()


def replace_question(answers):
    """Saves over an earlier report, answering Wine's question with each of
    answers in turn ("n": back to the dialog, Enter there asks again)."""
    def case(context):
        program, hwnd = start_typing(context, TEXT)
        path = context.path("report.txt")
        with open(path, "wb") as file:
            file.write(OLD)
        program.open_save_dialog()
        shown = Figures(hwnd).read()
        type_path(context, path)
        for answer in answers:
            wait_replace_question()
            key(answer)
            if answer == "n":
                time.sleep(0.5)
                check_equal(file_bytes(path), OLD, "the report after No")
                check(program.windows("Save ..."), "No to replacing closed the save dialog")
                key("Return")
        back_after_save_dialog(program)
        wait_until("the report replaced", lambda: file_bytes(path) != OLD, timeout=5)
        check_equal(file_bytes(path), expected_bytes(DEFAULT_NAME, [TEXT], shown["count"],
                                                     shown["seconds"], shown["rate"]),
                    "the report that replaced the earlier one")
        check_folder_holds(context.work, ["report.txt"],
                           "files in the folder (no temporary file left)")
    return case


def set_options_folder(context, program, folder):
    click(program.main_window, MENU_OPTIONS)
    program.dialog("Настройка")
    key("ctrl+a")
    type_text(context.session.dialog_path(folder))
    key("Return")
    program.back_to_main()


def options_folder(context):
    program, hwnd = start_typing(context, TEXT)
    folder = context.path("reports")
    os.mkdir(folder)
    set_options_folder(context, program, folder)
    program.open_save_dialog()
    save_in = probe().control(dialog("Save ..."), "ComboBox", "reports")
    check(save_in, "the save dialog does not open in the Options folder")
    key("Return")
    path = os.path.join(folder, f"{DEFAULT_NAME}.txt")
    wait_for_file(path)
    back_after_save_dialog(program)


def extension_added(context):
    program, _ = start_typing(context, TEXT)
    program.open_save_dialog()
    type_path(context, context.path("без расширения"))
    path = context.path("без расширения.txt")
    wait_for_file(path)
    back_after_save_dialog(program)
    check_equal(sorted(os.listdir(context.work)), ["без расширения.txt"], "files saved")


# Names typed into the prompt, and the file the dialog's proposal saves.
ODD_NAMES = [
    ("a backslash", "Иван\\Петров", "Иван_Петров.txt"),
    ("a drive and folders", "C:\\windows\\x", "C__windows_x.txt"),
    ("the console device", "CON", "_CON.txt"),
    ("the null device, lower case", "nul", "_nul.txt"),
    ("a serial port", "COM1", "_COM1.txt"),
    ("signs Windows refuses", 'a<b>c"d|e?f*g', "a_b_c_d_e_f_g.txt"),
]


def odd_name(name, proposed):
    def case(context):
        program, _ = start_named(context, name)
        folder = context.path("reports")
        os.mkdir(folder)
        set_options_folder(context, program, folder)
        program.open_save_dialog()
        key("Return")
        path = os.path.join(folder, proposed)
        wait_for_file(path)
        back_after_save_dialog(program)
        check_folder_holds(folder, [proposed], "the reports folder")
        Report(path).check_name(name)
    return case


CASES = [
    ("replace: Yes", replace_question(["y"])),
    ("replace: No goes back to the dialog, then Yes", replace_question(["n", "y"])),
    ("the Options folder is where the dialog opens", options_folder),
    ("a name without an extension gets .txt", extension_added),
] + [(f"the name proposed: {label}", odd_name(name, proposed)) for label, name, proposed in ODD_NAMES]

if __name__ == "__main__":
    main(CASES)
