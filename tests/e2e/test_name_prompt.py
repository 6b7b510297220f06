#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The name prompt at start-up, answered in each way a user can: the name it
leaves heads the report, and the save dialog proposes it as the file name.

Usage: test_name_prompt.py [--session KIND] TASTORUN_BINARY SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness).
"""

from harness import (DEFAULT_NAME, MAIN_TITLE, check_equal, expected_bytes, key, main,
                     type_text, wait_for_file)

NAME = "Тест Тестов"


def name_answer(answer, expected_name):
    """Answers the name prompt with the keys of answer, saves at once with
    Ctrl+S and Enter on the proposed file name, and checks the whole report:
    the name, no text, all figures 0."""
    def case(context):
        program = context.start()
        prompt = program.wait_window("Name")
        program.wait_active(prompt)
        answer()
        program.wait_window_gone(prompt)
        main_window = program.wait_window(MAIN_TITLE)
        program.wait_active(main_window)

        key("ctrl+s")
        dialog = program.wait_window("Save ...")
        program.wait_active(dialog)
        key("Return")
        # The dialog opens in the current folder, proposing "<name>.txt".
        report_path = context.path(f"{expected_name}.txt")
        wait_for_file(report_path)
        program.wait_window_gone(dialog)
        with open(report_path, "rb") as file:
            check_equal(file.read(), expected_bytes(expected_name, [""], 0, 0, 0),
                        "report bytes")
    return case


def typed_name():
    key("ctrl+a")
    type_text(NAME)
    key("Return")


def typed_over_selection():
    # The proposed name is all selected: what is typed replaces it.
    type_text(NAME)
    key("Return")


CASES = [
    ("name typed and Enter", name_answer(typed_name, NAME)),
    ("name typed over the selected proposal", name_answer(typed_over_selection, NAME)),
    ("proposed name kept with Enter", name_answer(lambda: key("Return"), DEFAULT_NAME)),
    ("name prompt left with Escape", name_answer(lambda: key("Escape"), DEFAULT_NAME)),
    ("name prompt's Cancel button", name_answer(lambda: key("Tab", "Tab", "space"),
                                                DEFAULT_NAME)),
    ("name prompt's close box", name_answer(lambda: key("alt+F4"), DEFAULT_NAME)),
]

if __name__ == "__main__":
    main(CASES)
