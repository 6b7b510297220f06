#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows program's name prompt under Wine, answered in each way a user
can: what it shows, the name that heads the report, the file name the save
dialog proposes from it, and the whole report saved at once.

Usage: test_name_prompt.py --session wine TASTORUN_EXE SCREENSHOT_FOLDER, with
tests/ on PYTHONPATH (see tests/harness and tests/harness/wine.py).
"""

from harness import DEFAULT_NAME, check_equal, expected_bytes, key, main, type_text, wait_for_file
from harness.wine import probe
from windows_program import dialog, fixture, texts

NAME = "Тест Тестов"


def typed(name):
    def answer(prompt):
        key("ctrl+a", "BackSpace")
        if name:
            type_text(name)
        key("Return")
    return answer


def pressed(button, name=None):
    """Types name (None: leaves the proposal) and presses the button, as a
    click would."""
    def answer(prompt):
        if name is not None:
            key("ctrl+a", "BackSpace")
            type_text(name)
        probe().click_button(prompt, button)
    return answer


def name_answer(answer, expected_name, golden=None):
    def case(context):
        program = context.start()
        window = program.name_prompt()
        prompt = dialog("Name")
        check_equal(texts(prompt), ["Введите Ваше имя:", DEFAULT_NAME, "OK", "Cancel"],
                    "the name prompt's texts")
        answer(prompt)
        program.wait_window_gone(window)
        program.wait_active(program.main_window)

        save = program.open_save_dialog()
        save_hwnd = dialog("Save ...")
        name_field = probe().control(save_hwnd, "Edit")
        check_equal(probe().text(name_field.hwnd), f"{expected_name}.txt",
                    "the file name the save dialog proposes")
        key("ctrl+a")
        path = context.path("report.txt")
        type_text(context.session.dialog_path(path))
        key("Return")
        wait_for_file(path)
        program.wait_window_gone(save)
        with open(path, "rb") as file:
            check_equal(file.read(), golden or expected_bytes(expected_name, [""], 0, 0, 0),
                        "report bytes")
    return case


CASES = [
    ("proposed name kept with Enter", name_answer(typed(DEFAULT_NAME), DEFAULT_NAME)),
    ("proposed name kept with Enter alone", name_answer(lambda prompt: key("Return"),
                                                         DEFAULT_NAME)),
    ("name typed and Enter", name_answer(typed(NAME), NAME)),
    ("name typed and OK pressed", name_answer(pressed("OK", NAME), NAME)),
    ("name prompt left with Escape", name_answer(lambda prompt: key("Escape"), DEFAULT_NAME)),
    ("name typed, then Cancel pressed", name_answer(pressed("Cancel", NAME), DEFAULT_NAME)),
    ("empty name: the empty report's bytes",
     name_answer(typed(""), "", golden=fixture("empty-report.txt"))),
]

if __name__ == "__main__":
    main(CASES)
